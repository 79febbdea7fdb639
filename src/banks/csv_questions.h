#pragma once

#include "banks/problem_list.h"
#include "banks/text_file.h"
#include "topics/topic_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace trasvelo::banks {

// A row of a CSV file that cannot become a question. Lines count from 1 as a text editor
// shows them (a line break inside a quoted cell starts a new line); the column is the
// field of the row, 1 to 4, as a spreadsheet numbers its columns.
struct CsvProblem {
    int line = 0;
    int column = 0;
    QString text;
};

// How the separator of a CSV file was settled.
enum class SeparatorChoice {
    Given,     // named by the caller
    Found,     // the only one of ',' and ';' that gives every row its four cells
    Ambiguous, // both give every row four cells: nothing is read
    Unclear,   // neither does: `problems` are those of the rows read with `separator`
    NotText,   // the bytes are no text of one encoding: one problem says why, of column 0
};

// What a CSV file of questions gives: whole topic records, or the reasons why not.
struct CsvQuestions {
    QByteArray records; // 2400 bytes per question, ready for a topic file; empty on problems
    int count = 0;      // questions read (also counted when there are problems)
    // The header names a fifth column, the teacher's explanation (explanationHeaderWords):
    // then a row has four or five cells, and `explanations` holds each record's, made plain
    // ("" for none), or none at all when no row has one.
    bool explained = false;
    QStringList explanations;
    QList<CsvProblem> problems;
    int problemsNotKept = 0; // beyond MostProblemsKept, only counted
    char separator = ',';
    SeparatorChoice choice = SeparatorChoice::Given;
    TextEncoding encoding = TextEncoding::Utf8;
    // The first row that is not blank: its line (0 when every row is blank), its cells,
    // and whether it was a header and was skipped.
    int firstRowLine = 0;
    QStringList firstRow;
    bool header = false;

    // True when the file can become a topic: a settled separator and no problem.
    bool sound() const {
        return problems.isEmpty() &&
               (choice == SeparatorChoice::Given || choice == SeparatorChoice::Found);
    }
};

// The columns of the header row, in the order of a record's fields, as the export writes
// them.
constexpr const char* CsvHeader[4] = {"pregunta", "correcta", "incorrecta1", "incorrecta2"};
// The header of the fifth column, which holds the teacher's explanation of each question.
constexpr const char ExplanationHeader[] = "explicación";

// The words a header cell of column 0 to 3 may hold: the export's word, and the caption of
// the matching box of the main window as its instruction line shows it while adding
// ("Respuesta correcta"), with and without its number ("2-Respuesta correcta"). Compared
// without regard to letter case or spaces.
QStringList headerWords(int column);

// The words the header's fifth cell may hold to name the column of the teacher's explanation:
// "explicación" (also without its accent), as the export writes it, or "feedback", as other
// programs do. Compared as headerWords are.
QStringList explanationHeaderWords();

// Whether the first line of a text that is not blank is a header row (headerWords in each
// of its four cells, and an explanationHeaderWords in a fifth if it has one) with ",", ";" or
// a tab between them: then the file is CSV, whatever its rows hold.
bool beginsWithCsvHeader(const QString& text);

// Reads questions from CSV bytes, in the encoding readTextFile finds (UTF-8 with or
// without a byte-order mark, UTF-16 by its mark, or Windows-1252); bytes it refuses give
// one problem, of column 0. With separator 0 the file is read with ',' and with
// ';', and the one under which every row that is not blank has four cells is taken; when
// both or neither do, nothing is taken (`choice` says which), and for neither the problems
// of the likelier one are listed (the one that gives more rows their four cells; on a tie
// ';' when the first row has more semicolons than commas outside quotes). A first row whose
// four cells are header words (headerWords) is a header and is skipped; rows whose cells
// are all blank are skipped too (spreadsheets leave them at the end). Every other row must
// have four cells, each at most 600 bytes in Windows-1252 once its line breaks are CR LF,
// and a question that is not blank. A header that names the column of the explanation in a
// fifth cell lets a row have a fifth cell, its explanation (any characters, at most
// MostExplanationChars once made plain; its cell up to 64 KiB). All rows are checked: one bad
// row leaves `records` empty.
CsvQuestions readQuestionsCsv(const QByteArray& csv, char separator = 0);

// Writes a topic's questions as CSV: a UTF-8 byte-order mark, the header row, one row per
// question in order, every cell quoted, each CR LF inside a text written as a line break
// (LF) of the cell. Rows end in CR LF. When a question has an explanation (`explanations`,
// one a question, "" for none), the header names a fifth column, "explicación", and every
// row has its fifth cell.
QByteArray writeQuestionsCsv(const QList<TopicTexts>& questions, char separator = ',',
                             const QStringList& explanations = {});

} // namespace trasvelo::banks
