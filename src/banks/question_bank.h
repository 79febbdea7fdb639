#pragma once

#include "banks/html_text.h"
#include "banks/problem_list.h"
#include "banks/text_file.h"
#include "topics/topic_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace trasvelo::banks {

// The formats a topic is imported from and exported to (bank_format.h).
enum class BankFormat { Csv, Gift, Aiken, MoodleXml };

// How a text of a bank is written: GIFT's [plain], [moodle], [html] and [markdown], Moodle
// XML's plain_text, moodle_auto_format, html and markdown.
enum class TextFormat { Plain, Moodle, Html, Markdown };

// A text of the given format made plain: plain text as it is; Moodle's auto-format is HTML
// whose line breaks are breaks too; Markdown through libcmark. A formula's delimiters in any
// format make it unshowable.
PlainText plainTextOf(const QString& text, TextFormat format);

// A problem, or a notice, at a line of the input file.
struct LineNote {
    int line = 0;
    QString text;
};

// What a bank's questions carry that a topic has no place for (the feedback that makes a
// question's explanation, which is kept beside the topic, aside).
struct Extras {
    int feedback = 0;        // feedback of right, partly right or wrong tries, and of answers
                             // that are not kept
    int generalFeedback = 0; // general feedback of questions not kept whole
    int names = 0;           // question names
    int tags = 0;
    int penalties = 0; // penalties of tries, and negative credit of wrong answers
    int grades = 0;    // default grades of questions
    int hints = 0;

    Extras& operator+=(const Extras& o);
    // "3 retroalimentaciones de respuesta, 1 nombre de pregunta…"; "" when there is nothing.
    QString summary() const;
};

struct BankText {
    QString text;       // plain, any line breaks (stored as CR LF)
    int line = 0;       // where it begins in the file
    QString unshowable; // what it held that plain text cannot show; "" when none
    QString notice;     // what was chosen in making it plain, for a report; "" when nothing
    QString problem;    // why it could not be read whole, which refuses its question; or ""
};

struct BankAnswer {
    BankText text;
    double fraction = 0; // percent of the grade: 100 right, 0 wrong, below 0 a penalty
    BankText feedback;   // what the platform shows after it is chosen; its text "" for none
};

struct BankQuestion {
    int line = 0;     // where the question begins
    QString name;     // as the file names it, or ""
    QString category; // the whole path of the category it is in, or ""
    int categoryLine = 0;
    // What the question is when it is not a multiple choice ("una pregunta de verdadero o
    // falso"); "" for a multiple choice, whose answers decide.
    QString otherKind;
    bool single = true; // a multiple choice with one answer to choose (not check boxes)
    BankText question;
    QList<BankAnswer> answers; // in the file's order; blank answers are not answers
    BankText generalFeedback;  // what the platform shows after any answer; "" for none
    Extras extras;

    // How reports name it: its name, or the start of its text, quoted.
    QString label() const;
};

struct BankCategory {
    QString path;
    int line = 0;
};

// The most questions, of any kind, a bank may hold: twice a full topic. A few MB of the
// smallest questions would otherwise take gigabytes to read and to make into records.
constexpr int MaxBankQuestions = 65536;

// Why a bank of more questions is not read.
QString tooManyQuestions();

// The most characters a question of a GIFT or Aiken bank may take in its file, its markup
// included. A field holds 600 characters; a longer question is refused without its text
// being gathered, so that a line of a few hundred MB is read in little more than the
// memory of the file itself.
constexpr qsizetype MostQuestionChars = 4 * 1024 * 1024;

// Why such a question is not read.
QString questionTooLong();

// What a reader makes of a bank file.
struct Bank {
    QList<BankQuestion> questions;
    QList<BankCategory> categories;             // as they come, repeated ones too
    QList<LineNote> problems;                   // what keeps the file from being read as its format
    int problemsNotKept = 0;                    // beyond MostProblemsKept, only counted
    TextEncoding encoding = TextEncoding::Utf8; // of GIFT and Aiken
};

struct BankOptions {
    bool twoWrong = false;   // --dos-falsas: the first two wrong answers of more are kept
    bool skipOthers = false; // --omitir-otras: other kinds and unshowable texts are skipped
    bool byCategory = false; // --por-categoria: one topic per category
};

// The records of one topic to be made.
struct TopicPart {
    QString category;  // the whole path; "" for the questions outside any category
    int line = 0;      // the line of the category
    int firstLine = 0; // the line of its first question
    QByteArray records;
    int count = 0;
    // The teacher's explanation of each record, in their order ("" for none); empty when no
    // question has one.
    QStringList explanations;
};

struct BankImport {
    QList<TopicPart> topics;  // in the order their categories come; none empty
    QList<LineNote> notices;  // questions skipped, answers dropped, language variants chosen
    QList<LineNote> problems; // questions refused
    int problemsNotKept = 0;  // beyond MostProblemsKept, only counted
    Extras dropped;           // of the questions kept
};

// The topics a bank gives: every question checked, all its problems listed.
BankImport assembleTopics(const Bank& bank, const BankOptions& options);

// The teacher's explanation of a question kept as a topic's question, from its feedback:
// the general feedback, which the platform shows after any answer, then the right answer's
// feedback, which says why it is right, each as it is; then the feedback of each wrong answer
// kept, after that answer between « and » and a colon («El Tajo»: …), since it speaks of that
// answer alone. One text a line, a text that another repeats once; made plain
// (explanations/explanation_text.h). "" when the question has none.
QString combinedExplanation(const BankText& general, const BankText& right,
                            const QList<std::pair<QString, BankText>>& wrong);

// The last part of a category's path ("$course$/top/Historia" gives "Historia"); "//" is a
// "/" of the name.
QString categoryLastPart(const QString& path);

// ---- Export -------------------------------------------------------------------------------

// The name of field 0 to 3 in reports: "la pregunta", "la respuesta correcta", …
QString fieldName(int field);

// Why a question cannot be written in a format so that it reads back the same, one line
// per problem; with `joinLines` (Aiken only) line breaks are no problem. Empty when it fits.
// A right answer equal to a wrong one is a problem in every format, as the import refuses
// such a question.
QStringList exportProblems(const TopicTexts& question, BankFormat format, bool joinLines);

// The texts with every line break made one space (Aiken's --unir-lineas); `joined` says
// whether any was.
TopicTexts joinedLines(const TopicTexts& question, bool* joined);

} // namespace trasvelo::banks
