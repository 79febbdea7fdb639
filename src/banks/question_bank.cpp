/*
 * Turns the questions of a bank into topic records, and checks a topic's questions before they are
 * written out as a bank. assembleTopics goes through the bank once: it tells right from wrong
 * answers by their fraction, refuses or skips what a topic cannot hold, stores four texts in a
 * TopicRecord and appends that to the TopicPart of its category. Problems and notices gather in
 * the BankImport, and a single problem empties its topics. bank.problems is not looked at here, so
 * that is left to the caller. For the way out, exportProblems lists what would not read back the
 * same, and joinedLines folds line breaks into spaces.
 */
#include "banks/question_bank.h"

#include "banks/aiken_questions.h"
#include "banks/bank_format.h"
#include "explanations/explanation_text.h"

#include "topics/field_text.h"
#include "topics/regpre.h"
#include "topics/topic_file.h"

#include <QHash>
#include <QVarLengthArray>

#include <cmath>

namespace trasvelo::banks {
namespace {

// Fractions are percentages held as doubles, so a right answer may come a rounding error away from
// 100: 99.9999999 counts as full credit, 99.99 as partial.
bool fullCredit(double fraction) {
    return std::abs(fraction - 100.0) < 1e-6;
}

// The bound lies just above 0 so that a rounding remainder such as 1e-9 is not taken for partial
// credit. A fraction of -25 passes too; assembleTopics counts it as a penalty later.
bool noCredit(double fraction) {
    return fraction < 1e-6; // 0, or a penalty
}

QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

// Spaces and line breaks only, or nothing.
bool isBlank(const QString& text) {
    // An empty text never enters the loop and is blank. isSpace also takes Unicode spaces such as
    // the no-break space, which isHtmlSpace does not.
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Looks for a break that is not a CR LF pair, the form a field stores. "a\r\nb" has none, "a\nb"
// has one, and in "\r\r\n" the first CR is lone. The Unicode line and paragraph separators have no
// pair, so they count wherever they stand.
bool hasLoneBreak(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pairStart = text.at(i) == QLatin1Char('\r') && i + 1 < text.size() &&
                               text.at(i + 1) == QLatin1Char('\n');
        if (pairStart) {
            // Steps over the LF of the pair as well; otherwise the next turn would see it alone
            // and report it.
            ++i;
            continue;
        }
        if (isLineBreak(text.at(i)) || text.at(i) == QChar::LineSeparator ||
            text.at(i) == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// Narrower than QChar::isSpace on purpose of the layout rule below: a no-break space is text, not
// layout, and must reach the HTML unchanged.
bool isHtmlSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || isLineBreak(c);
}

// The platform's auto-format: HTML in which a line break of the text is a break, but not one
// next to a tag: white space between tags, or running into one, is a space, as the HTML
// around it is laid out by its own elements (so "<p>a</p>\n<p>b</p>" is two lines, not
// four).
QString autoFormatHtml(const QString& text) {
    // Without a line break the loop would only copy the text character by character, so it is
    // returned as it is.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString html;
    html.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size();) {
        if (!isHtmlSpace(text.at(i))) {
            html += text.at(i++);
            continue;
        }
        // A run of white space is taken whole, from i up to end, because what becomes of it
        // depends on whether it holds a break and on what stands at either side.
        qsizetype end = i;
        bool breaks = false;
        // The call stands before "|| breaks" because it also moves end forward. With the operands
        // swapped, the first break found would short-circuit the call and the loop would never
        // end.
        while (end < text.size() && isHtmlSpace(text.at(end)))
            breaks = isLineBreak(text.at(end++)) || breaks;
        const bool byTag = (i > 0 && text.at(i - 1) == QLatin1Char('>')) ||
                           (end < text.size() && text.at(end) == QLatin1Char('<'));
        if (!breaks || byTag) {
            // A run with a break beside a tag shrinks to one space, while a run without a break is
            // copied as written, tabs and repeated spaces included.
            html += breaks ? QStringView(u" ") : QStringView(text).mid(i, end - i);
        } else {
            // The CR of a pair is passed over and its LF makes the break, so a pair gives one
            // <br>: "a \r\n\r\nb" becomes "a <br><br>b". A lone CR or LF gives one as well.
            for (qsizetype k = i; k < end; ++k) {
                const QChar c = text.at(k);
                if (c == QLatin1Char('\r') && k + 1 < end && text.at(k + 1) == QLatin1Char('\n'))
                    continue;
                if (isLineBreak(c))
                    html += QLatin1String("<br>");
                else
                    html += c;
            }
        }
        i = end;
    }
    return html;
}

} // namespace

// Plain text passes through untouched and is only searched for a formula. The auto-format is first
// rewritten as HTML with explicit breaks and then takes the same path as HTML.
PlainText plainTextOf(const QString& text, TextFormat format) {
    switch (format) {
    case TextFormat::Plain:
        return {
            text, formulaIn(text).isEmpty() ? QString() : QStringLiteral("una fórmula"), {}, {}};
    case TextFormat::Moodle:
        return htmlToPlainText(autoFormatHtml(text));
    case TextFormat::Html:
        return htmlToPlainText(text);
    case TextFormat::Markdown:
        return markdownToPlainText(text);
    }
    // Each enumerator returns above, so this serves only a value outside TextFormat.
    return {};
}

// ---- Reports ------------------------------------------------------------------------------

QString tooManyQuestions() {
    return QStringLiteral("el banco tiene más de %1 preguntas, y no se lee más: divídalo en "
                          "varios archivos")
        .arg(MaxBankQuestions);
}

// The limit is shown in whole MiB: 4 * 1024 * 1024 divided by 1024 * 1024 gives "4". The integer
// division would cut a limit that is not a whole number of them.
QString questionTooLong() {
    return QStringLiteral("la pregunta pasa de %1 MiB en el archivo, y un campo guarda %2 "
                          "caracteres")
        .arg(QString::number(MostQuestionChars / (1024 * 1024)),
             QString::number(RegPre::FieldLength));
}

// A counter added to Extras must be added here and in summary too, or its total is lost without a
// sign.
Extras& Extras::operator+=(const Extras& o) {
    feedback += o.feedback;
    generalFeedback += o.generalFeedback;
    names += o.names;
    tags += o.tags;
    penalties += o.penalties;
    grades += o.grades;
    hints += o.hints;
    return *this;
}

// Counters at zero are left out, so an empty list of parts joins to "". With feedback 2 and tags 1
// it gives "2 retroalimentaciones, 1 etiqueta".
QString Extras::summary() const {
    QStringList parts;
    if (names)
        parts << plural(names, "nombre de pregunta", "nombres de pregunta");
    if (feedback)
        parts << plural(feedback, "retroalimentación", "retroalimentaciones");
    if (generalFeedback)
        parts << plural(generalFeedback, "retroalimentación general",
                        "retroalimentaciones generales");
    if (hints)
        parts << plural(hints, "pista", "pistas");
    if (tags)
        parts << plural(tags, "etiqueta", "etiquetas");
    if (grades)
        parts << plural(grades, "puntuación", "puntuaciones");
    if (penalties)
        parts << plural(penalties, "penalización", "penalizaciones");
    return parts.join(QStringLiteral(", "));
}

// The trimmed texts are tested, so a name made of spaces falls through to the question's text, and
// a blank text to the fixed phrase.
QString BankQuestion::label() const {
    if (!name.trimmed().isEmpty())
        return quoted(name.trimmed());
    if (!question.text.trimmed().isEmpty())
        return quoted(question.text.trimmed());
    return QStringLiteral("la pregunta sin texto");
}

// The numbers are the positions that TopicRecord::store and TopicTexts use: 0 the question, 1 the
// right answer, 2 and 3 the wrong ones. Other values also end in the default, so callers must keep
// to 0 to 3.
QString fieldName(int field) {
    switch (field) {
    case 0:
        return QStringLiteral("la pregunta");
    case 1:
        return QStringLiteral("la respuesta correcta");
    case 2:
        return QStringLiteral("la respuesta incorrecta 1");
    default:
        return QStringLiteral("la respuesta incorrecta 2");
    }
}

// ---- Import -------------------------------------------------------------------------------

namespace {

// How reports name a question's explanation.
const QString ExplanationName = QStringLiteral("la explicación");

} // namespace

QString combinedExplanation(const BankText& general, const BankText& right,
                            const QList<std::pair<QString, BankText>>& wrong) {
    QStringList pieces;
    // Compares whole pieces. General feedback repeated as the right answer's appears once, but the
    // same feedback on two wrong answers appears twice, as each piece carries its own answer in
    // front.
    auto add = [&pieces](const QString& piece) {
        if (!piece.isEmpty() && !pieces.contains(piece))
            pieces.append(piece);
    };
    add(explanations::plainExplanation(general.text));
    add(explanations::plainExplanation(right.text));
    for (const auto& [answer, feedback] : wrong) {
        // Emptiness is tested before the answer is put in front; afterwards the piece would never
        // be empty, and an answer without feedback would leave a line with only its label.
        const QString text = explanations::plainExplanation(feedback.text);
        if (!text.isEmpty())
            add(QStringLiteral("%1: %2").arg(quoted(answer, 60), text));
    }
    // The answers' texts in the labels are made plain too (a topic's field may hold a DEL).
    return explanations::plainExplanation(pieces.join(QLatin1Char('\n')));
}

// The checks run from the coarse to the fine. Those for kind, unread text and unshowable text end
// the question at once, as the later ones need its right answer and two wrong ones; from the
// number of wrong answers on, the checks go on after a refusal so that one run reports as much as
// it can.
BankImport assembleTopics(const Bank& bank, const BankOptions& options) {
    BankImport out;
    // Keeps positions and not pointers, since appending to out.topics may move its elements.
    QHash<QString, qsizetype> topicOf; // category path to its place in out.topics
    for (const BankQuestion& q : bank.questions) {
        // How reports name the question; made only for a report.
        auto label = [&q] { return q.label(); };
        // keepProblem bounds the list and counts the rest in problemsNotKept. The tests of
        // out.problems further down rely on the first refusal being kept in the list.
        auto refuse = [&](int line, const QString& text) {
            keepProblem(out.problems, out.problemsNotKept, LineNote{line, text});
        };

        // A kind named by the reader settles the matter: the answers are not sorted, and correct
        // and wrong stay unset because the question is dropped below.
        QString other = q.otherKind;
        qsizetype correct = -1;
        QVarLengthArray<qsizetype, 4> wrong;
        if (other.isEmpty()) {
            int full = 0;
            bool partial = false;
            for (qsizetype i = 0; i < q.answers.size(); ++i) {
                const double f = q.answers.at(i).fraction;
                if (fullCredit(f)) {
                    ++full;
                    // With several right answers this ends up as the last of them, but full > 1
                    // drops the question before the index is used.
                    correct = i;
                } else if (noCredit(f)) {
                    wrong.append(i);
                } else {
                    partial = true;
                }
            }
            // The first case that holds gives the reason. Check boxes come first because their
            // credit is usually split, such as 50 and 50, and the question would otherwise be
            // reported for partial credit.
            if (!q.single)
                other = QStringLiteral("una pregunta de varias respuestas a marcar");
            else if (partial)
                other = QStringLiteral("una pregunta con respuestas de crédito parcial");
            else if (full == 0)
                other = QStringLiteral("una pregunta sin respuesta correcta");
            else if (full > 1)
                other = QStringLiteral("una pregunta con %1 respuestas correctas").arg(full);
            else if (wrong.size() < 2)
                other = wrong.isEmpty()
                            ? QStringLiteral("una pregunta sin respuestas incorrectas")
                            : QStringLiteral("una pregunta con una sola respuesta incorrecta");
        }
        // Past this block correct is a valid index and wrong has at least two entries. The code
        // below indexes both without asking again, so a new kind of exception must be caught here.
        if (!other.isEmpty()) {
            if (options.skipOthers)
                out.notices.append(
                    {q.line, QStringLiteral("se omite %1: es %2").arg(label(), other)});
            else
                refuse(q.line, QStringLiteral("%1 es %2, que un temario no guarda (--omitir-otras "
                                              "la omite)")
                                   .arg(label(), other));
            continue;
        }

        // A text read only in part is never imported as if it were whole, whatever the
        // options: what follows the point where the reading stopped would be lost.
        bool unread = false;
        // With neither name nor text, label() has only its fixed phrase to offer, so the report
        // then names just the field.
        const bool labelled = !isBlank(q.name) || !isBlank(q.question.text);
        auto refuseUnread = [&](const BankText& t, const QString& field) {
            if (t.problem.isEmpty())
                return;
            refuse(t.line, labelled ? QStringLiteral("%1, %2: %3").arg(label(), field, t.problem)
                                    : QStringLiteral("%1: %2").arg(field, t.problem));
            unread = true;
        };
        // Index -1 stands for the question's own text, which lets one loop cover it and the
        // answers. Wrong answers past the second are checked too, even when --dos-falsas would
        // drop them.
        for (qsizetype i = -1; i < q.answers.size(); ++i) {
            const QString field = i < 0              ? fieldName(0)
                                  : i == correct     ? fieldName(1)
                                  : i == wrong.at(0) ? fieldName(2)
                                  : i == wrong.at(1) ? fieldName(3)
                                                     : QStringLiteral("una respuesta incorrecta");
            refuseUnread(i < 0 ? q.question : q.answers.at(i).text, field);
        }
        // So is an explanation; the feedback of an answer that is dropped goes with it.
        refuseUnread(q.generalFeedback, ExplanationName);
        for (qsizetype i : {correct, wrong.at(0), wrong.at(1)})
            refuseUnread(q.answers.at(i).feedback, ExplanationName);
        // Tested only after the texts and feedback have been looked at, so that each unread one
        // gets its own report.
        if (unread)
            continue;

        // The position in this array is the field number used by store and fieldName. The pointers
        // lead into the bank, which stays unchanged during the import.
        const BankText* texts[4] = {&q.question, &q.answers.at(correct).text,
                                    &q.answers.at(wrong.at(0)).text,
                                    &q.answers.at(wrong.at(1)).text};
        bool skipped = false;
        // Stops at the first unshowable field: a question is skipped or refused once, however many
        // of its texts have the trouble.
        for (int f = 0; f < 4 && !skipped; ++f) {
            if (texts[f]->unshowable.isEmpty())
                continue;
            const QString what = QStringLiteral("%1 tiene %2, que el texto de un temario no puede "
                                                "mostrar")
                                     .arg(fieldName(f), texts[f]->unshowable);
            if (options.skipOthers)
                out.notices.append({q.line, QStringLiteral("se omite %1: %2").arg(label(), what)});
            else
                refuse(texts[f]->line,
                       QStringLiteral("%1: %2 (--omitir-otras la omite)").arg(label(), what));
            skipped = true;
        }
        if (skipped)
            continue;

        // Without --dos-falsas the question is refused but its checks go on with the first two
        // wrong answers, so that its other problems are listed in the same run.
        if (wrong.size() > 2) {
            if (!options.twoWrong) {
                refuse(q.line, QStringLiteral("%1 tiene %2 respuestas incorrectas y un temario "
                                              "guarda 2 (--dos-falsas deja las dos primeras)")
                                   .arg(label(), QString::number(wrong.size())));
            } else {
                // wrong holds the answers' positions in file order, so with wrong answers at 0, 2
                // and 3 the one at 3 is dropped.
                for (qsizetype i = 2; i < wrong.size(); ++i) {
                    const BankText& dropped = q.answers.at(wrong.at(i)).text;
                    out.notices.append(
                        {dropped.line, QStringLiteral("%1: se deja la respuesta incorrecta %2")
                                           .arg(label(), quoted(dropped.text))});
                }
            }
        }
        if (isBlank(q.question.text))
            refuse(q.question.line, QStringLiteral("%1: la pregunta está en blanco").arg(label()));
        TopicRecord record;
        // Turns false when a field is not taken. The answers are compared as the record holds
        // them, which has a meaning only when they were stored.
        bool stored = true;
        for (int f = 0; f < 4; ++f) {
            if (const QString problem = record.store(f, texts[f]->text); !problem.isEmpty()) {
                refuse(texts[f]->line,
                       QStringLiteral("%1, %2: %3").arg(label(), fieldName(f), problem));
                stored = false;
            }
        }
        // Answers that read differently in the file may come out the same once made plain
        // ("<p>" and "<br>" as HTML are both nothing): a question with its right answer
        // among the wrong ones could never be answered right.
        for (int f = 2; f < 4 && stored; ++f) {
            // Only the right answer is compared with each wrong one; the two wrong ones are not
            // compared with each other.
            if (record.sameField(1, f))
                refuse(texts[f]->line,
                       QStringLiteral("%1: la respuesta correcta y %2 quedan iguales, %3, y la "
                                      "pregunta no tendría una sola respuesta correcta")
                           .arg(label(), fieldName(f), quoted(texts[1]->text)));
        }
        // In the order of texts, with the general feedback in the question's place, so that
        // feedback[2] and feedback[3] belong to the answers in texts[2] and texts[3].
        const BankText* feedback[4] = {&q.generalFeedback, &q.answers.at(correct).feedback,
                                       &q.answers.at(wrong.at(0)).feedback,
                                       &q.answers.at(wrong.at(1)).feedback};
        const QString explanation =
            combinedExplanation(*feedback[0], *feedback[1],
                                {{texts[2]->text, *feedback[2]}, {texts[3]->text, *feedback[3]}});
        // The combined text is what gets checked, because it is what the topic keeps; pieces that
        // fit one by one may not fit together.
        if (const QString problem = explanations::explanationProblem(explanation);
            !problem.isEmpty())
            refuse(q.line, QStringLiteral("%1, %2: %3").arg(label(), ExplanationName, problem));
        // Looks at the problems of the whole run, not of this question alone. After a refusal at
        // the third question, the later ones are still checked but add nothing to the topics or to
        // the dropped extras.
        if (!out.problems.isEmpty())
            continue; // once anything is refused, nothing is built
        for (int f = 0; f < 4; ++f) {
            if (!texts[f]->notice.isEmpty())
                out.notices.append(
                    {texts[f]->line,
                     QStringLiteral("%1: %2 %3").arg(label(), fieldName(f), texts[f]->notice)});
        }
        for (const BankText* t : feedback) {
            if (!t->notice.isEmpty())
                out.notices.append(
                    {t->line,
                     QStringLiteral("%1: %2 %3").arg(label(), ExplanationName, t->notice)});
            // Unlike a field of the question, an explanation with something unshowable does not
            // refuse or skip the question; only a notice tells of the loss.
            if (!t->unshowable.isEmpty())
                out.notices.append(
                    {t->line, QStringLiteral("%1: %2 tiene %3, que no se puede mostrar; se guarda "
                                             "solo su texto")
                                  .arg(label(), ExplanationName, t->unshowable)});
        }

        // A copy, since the bank is const and the counts below depend on which answers were kept.
        Extras extras = q.extras;
        for (int f = 2; f < 4; ++f) {
            // Only the two wrong answers kept are counted: a fraction of -25 adds a penalty, and 0
            // or a rounding remainder around it adds none.
            if (q.answers.at(wrong.at(f - 2)).fraction < -1e-6)
                ++extras.penalties;
        }
        // The feedback of the wrong answers dropped (--dos-falsas) goes with them.
        for (qsizetype i = 2; i < wrong.size(); ++i)
            extras.feedback += isBlank(q.answers.at(wrong.at(i)).feedback.text) ? 0 : 1;
        out.dropped += extras;
        // Without --por-categoria the questions share the empty key and so land in one topic. With
        // it, the empty key gathers those outside any category.
        const QString key = options.byCategory ? q.category : QString();
        qsizetype at = topicOf.value(key, -1);
        if (at < 0) {
            at = out.topics.size();
            topicOf.insert(key, at);
            out.topics.append({key, options.byCategory ? q.categoryLine : 0, q.line, {}, 0, {}});
            // One topic for the whole bank: its records' room is known, and taken at once
            // rather than grown by copies.
            if (!options.byCategory)
                reserveRecords(out.topics.last().records,
                               qMin<qsizetype>(bank.questions.size(), MaxQuestionsInFile));
        }
        // Taken after the append above, which could have moved the elements and left an earlier
        // reference dangling.
        TopicPart& topic = out.topics[at];
        // A topic holds 32767 questions: the records of more are never made, only counted.
        if (topic.count < MaxQuestionsInFile) {
            record.appendTo(topic.records);
            if (!explanation.isEmpty() || !topic.explanations.isEmpty()) {
                // count is still the number of records before this one. If the third question is
                // the first with an explanation, the list grows to two empty strings and then
                // takes the third. From then on each record adds its entry, empty or not, which
                // keeps both in step.
                topic.explanations.resize(topic.count); // "" for the questions before it
                topic.explanations.append(explanation);
            }
        }
        // Goes on past the limit so that the report below can tell the real number of questions.
        ++topic.count;
    }
    for (const TopicPart& topic : out.topics) {
        if (topic.count <= MaxQuestionsInFile)
            continue;
        const QString origin =
            !options.byCategory ? QStringLiteral("el banco tiene")
            : topic.category.isEmpty()
                ? QStringLiteral("las preguntas sin categoría son")
                : QStringLiteral("la categoría %1 tiene").arg(quoted(topic.category, 60));
        // Appended directly and not through keepProblem, so a topic that is too large is named
        // even in a full list. Where there is no category to point to, the line of its first
        // question is given.
        out.problems.append(
            {topic.category.isEmpty() ? topic.firstLine : topic.line,
             QStringLiteral("%1 %2 y un temario no puede tener más de %3")
                 .arg(origin, questionCount(topic.count), QString::number(MaxQuestionsInFile))});
    }
    // A caller gets the topics or the problems, never topics that lack the refused questions.
    if (!out.problems.isEmpty())
        out.topics.clear();
    // Notices come question by question, with lines of answers and feedback among them, and so are
    // put in file order here. The stable sort keeps notes on the same line in the order they were
    // made.
    std::stable_sort(out.notices.begin(), out.notices.end(),
                     [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
    return out;
}

// Splits at single slashes and reads a double one as a slash of the name: "a//b/c d/" gives the
// parts "a/b", "c d" and an empty one, and the result is "c d".
QString categoryLastPart(const QString& path) {
    QStringList parts{QString()};
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) != QLatin1Char('/')) {
            parts.last() += path.at(i);
        } else if (i + 1 < path.size() && path.at(i + 1) == QLatin1Char('/')) {
            parts.last() += QLatin1Char('/');
            ++i;
        } else {
            parts.append(QString());
        }
    }
    // Goes back from the end past blank parts, which a slash at the end leaves. A path of nothing
    // but blanks gives "".
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (!parts.at(i).trimmed().isEmpty())
            return parts.at(i).trimmed();
    }
    return {};
}

// ---- Export -------------------------------------------------------------------------------

QStringList exportProblems(const TopicTexts& question, BankFormat format, bool joinLines) {
    // Problems gather across the four fields, so that one run shows what must be changed; a blank
    // field is the one case that ends its own checks early.
    QStringList problems;
    const QString title = formatTitle(format);
    // GIFT and Aiken trim spaces and tabs around a text; the platform trims every text of
    // Moodle XML of its line breaks too, and so does the import. A GIFT line break is
    // written "\n", which nothing trims.
    const bool trimsBreaks = format != BankFormat::Gift;
    for (int f = 0; f < 4; ++f) {
        const QString& text = question[size_t(f)];
        const QString name = fieldName(f);
        // The continue also protects the checks below, which read the first and last characters
        // and need a text that is not empty.
        if (text.trimmed().isEmpty()) {
            problems << (f == 0 ? QStringLiteral("la pregunta está en blanco")
                                : QStringLiteral("%1 está en blanco, y una respuesta en blanco "
                                                 "no cuenta como respuesta")
                                      .arg(name));
            continue;
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // Tabs and line breaks pass here, as they have checks of their own below. The break
            // after the first find keeps it to one report a field.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && !isLineBreak(c)) {
                problems << QStringLiteral("%1 tiene el carácter de control %2, que %3 no guarda")
                                .arg(name, describeChar(text, i), title);
                break;
            }
        }
        if (hasLoneBreak(text))
            problems << QStringLiteral("%1 tiene un salto de línea suelto (CR o LF sin su pareja), "
                                       "que se leería como CR LF")
                            .arg(name);
        if (const QString formula = formulaIn(text); !formula.isEmpty())
            problems << QStringLiteral("%1 tiene «%2», que se leería como una fórmula")
                            .arg(name, formula);
        // Looking for LF is enough: a pair contains one, and a lone CR has already been reported
        // above.
        if (format == BankFormat::Aiken && !joinLines && text.contains(QLatin1Char('\n')))
            problems << QStringLiteral("%1 tiene saltos de línea, que Aiken no admite "
                                       "(--unir-lineas los cambia por espacios)")
                            .arg(name);
        const QChar first = text.at(0);
        if (first == QLatin1Char(' ') || first == QLatin1Char('\t') ||
            (trimsBreaks && isLineBreak(first)))
            problems << QStringLiteral("%1 empieza por un espacio, un tabulador o un salto de "
                                       "línea, que %2 no guarda")
                            .arg(name, title);
        // A space at the end is no problem, unlike one at the start: the field treats it as fill,
        // and joinedLines cuts it for the same reason.
        const QChar last = text.at(text.size() - 1);
        if (last == QLatin1Char('\t') || (trimsBreaks && isLineBreak(last)))
            problems << QStringLiteral("%1 acaba en un tabulador o un salto de línea, que %2 "
                                       "no guarda")
                            .arg(name, title);
        if (format == BankFormat::Aiken && f == 0) {
            // Only the first line can be confused with Aiken's markup at this point. For "A.
            // uno\r\ndos" it is "A. uno", and the report quotes "A.".
            const QString firstLine = text.section(QLatin1Char('\r'), 0, 0).trimmed();
            if (isAikenOption(firstLine))
                problems << QStringLiteral("la pregunta empieza como una opción de Aiken (%1), y "
                                           "se leería como tal")
                                .arg(quoted(firstLine.left(2)));
            else if (firstLine.startsWith(QLatin1String("ANSWER:")))
                problems << QStringLiteral("la pregunta empieza por «ANSWER:», la línea de la "
                                           "respuesta de Aiken");
        }
    }
    for (size_t f = 2; f < 4; ++f) {
        // Two blank answers are equal too, but they have been reported as blank already.
        if (!question[1].trimmed().isEmpty() && question[1] == question[f])
            problems << QStringLiteral("la respuesta correcta y %1 son iguales, y la importación "
                                       "no admite una pregunta así")
                            .arg(fieldName(int(f)));
    }
    return problems;
}

TopicTexts joinedLines(const TopicTexts& question, bool* joined) {
    TopicTexts out;
    bool any = false;
    for (size_t f = 0; f < 4; ++f) {
        QString text;
        const QString& in = question[f];
        text.reserve(in.size());
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QChar c = in.at(i);
            // The CR of a pair is left out and its LF becomes the space, so "uno\r\ndos" gives
            // "uno dos" and not two spaces. An empty line between two texts does leave two.
            if (c == QLatin1Char('\r') && i + 1 < in.size() && in.at(i + 1) == QLatin1Char('\n'))
                continue;
            if (isLineBreak(c)) {
                text += QLatin1Char(' ');
                any = true;
            } else {
                text += c;
            }
        }
        // The spaces a break at the end became are fill, as the field keeps them.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        out[f] = text;
    }
    // Set once for the four fields together. A caller that has no use for the answer may pass
    // null.
    if (joined)
        *joined = any;
    return out;
}

} // namespace trasvelo::banks
