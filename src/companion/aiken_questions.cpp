/*
 * Reads and writes question banks in the Aiken format. readAiken goes through the trimmed lines
 * with one Pending question as its state: text lines and options fill it, and an "ANSWER:" line
 * closes it and starts a new one. What is wrong goes into the bank's problems with its line
 * number, and the reading continues. looksLikeAiken applies the same tests for options and answer
 * lines without building anything, and writeAiken does the reverse work, with the right answer put
 * first.
 */
#include "companion/aiken_questions.h"

#include "companion/field_text.h"

namespace trasvelo::temario {
namespace {

// Takes off spaces and tabs alone; QString::trimmed would also remove other white space, such as a
// no-break space.
QString spacesTrimmed(const QString& line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    auto space = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && space(line.at(start)))
        ++start;
    while (end > start && space(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

// Matched with its capitals: a line "Answer: A" is not an answer line.
const QLatin1String AnswerLine("ANSWER:");

// A question being read: its text lines and its options so far.
struct Pending {
    BankQuestion question;
    QStringList text;
    QString letters;     // of the options, in order; a blank option has its letter too
    // Runs parallel to letters: "A. uno", "B." and "C. tres" give the letters "ABC" and the
    // answers 0, -1, 1.
    QList<int> answerOf; // the answer each letter is, or -1 for a blank option

    bool started() const { return !text.isEmpty(); }
};

} // namespace

bool isAikenOption(const QString& line) {
    if (line.size() < 2)
        return false;
    const QChar letter = line.at(0);
    const QChar mark = line.at(1);
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z') ||
        (mark != QLatin1Char('.') && mark != QLatin1Char(')')))
        return false;
    // "A." alone is a blank option, while "A.C. 300" is text, since a letter follows the full
    // stop.
    return line.size() == 2 || line.at(2) == QLatin1Char(' ') || line.at(2) == QLatin1Char('\t');
}

bool looksLikeAiken(const QStringList& lines) {
    bool sawOption = false;
    for (const QString& raw : lines) {
        const QString line = spacesTrimmed(raw);
        if (line.startsWith(AnswerLine)) {
            // An answer line with no option before it decides nothing, and the search goes on.
            if (sawOption)
                return true;
        } else if (isAikenOption(line)) {
            sawOption = true;
        }
    }
    return false;
}

Bank readAiken(const QByteArray& bytes) {
    Bank bank;
    const QStringList lines = splitLines(decodeTextFile(bytes, &bank.windows1252));
    Pending p;
    auto problem = [&bank](int line, const QString& text) { bank.problems.append({line, text}); };
    // A line of 0 stands for the end of the file, and the message then names no line.
    auto unfinished = [&](int line) {
        problem(p.question.line,
                QStringLiteral("a la pregunta %1 le falta su línea «ANSWER: letra»%2")
                    .arg(quoted(p.text.join(QLatin1Char(' '))),
                         line > 0 ? QStringLiteral(" antes de la línea %1").arg(line) : QString()));
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        const QString line = spacesTrimmed(lines.at(i));
        if (line.isEmpty())
            continue;
        if (line.startsWith(AnswerLine)) {
            const QString letter = spacesTrimmed(line.mid(AnswerLine.size()));
            if (!p.started() || p.letters.isEmpty()) {
                problem(lineNumber, QStringLiteral("una línea «ANSWER:» sin pregunta ni opciones "
                                                   "antes"));
            } else if (letter.size() != 1 || !p.letters.contains(letter.at(0))) {
                problem(lineNumber, QStringLiteral("«ANSWER: %1» no nombra una de las opciones de "
                                                   "la pregunta (%2)")
                                        .arg(letter, p.letters));
            } else {
                // The letter's place in letters leads to the answer's index: with "ABC" and 0, -1,
                // 1, "ANSWER: C" gives place 2 and answer 1. A repeated letter leads to its first
                // option.
                const int answer = p.answerOf.at(p.letters.indexOf(letter.at(0)));
                // When the letter names a blank option no answer gets the 100, and the question is
                // still appended.
                if (answer >= 0)
                    p.question.answers[answer].fraction = 100;
                p.question.question = {p.text.join(QStringLiteral("\r\n")), p.question.line, {}};
                p.question.question.unshowable =
                    plainTextOf(p.question.question.text, TextFormat::Plain).unshowable;
                bank.questions.append(p.question);
            }
            // Done after a faulty answer line too, so that a question that was refused leaves
            // nothing behind for the next one.
            p = Pending();
            continue;
        }
        // Before any text, a line such as "A. Machado nació en…" opens the question instead of
        // being an option.
        if (p.started() && isAikenOption(line)) {
            const QChar letter = line.at(0);
            // A repeated letter is reported but its option is still added, which keeps letters and
            // answerOf the same length.
            if (p.letters.contains(letter))
                problem(lineNumber, QStringLiteral("la opción %1 se repite").arg(letter));
            p.letters += letter;
            const QString text = spacesTrimmed(line.mid(2));
            if (text.isEmpty()) {
                p.answerOf.append(-1);
                continue;
            }
            BankAnswer answer;
            answer.text = {text, lineNumber, plainTextOf(text, TextFormat::Plain).unshowable};
            p.answerOf.append(int(p.question.answers.size()));
            p.question.answers.append(answer);
            continue;
        }
        // Text after the options means that the answer line never came: the pending question is
        // reported and dropped, and this line opens the next one.
        if (p.started() && !p.letters.isEmpty()) {
            unfinished(lineNumber);
            p = Pending();
        }
        if (!p.started())
            p.question.line = lineNumber;
        p.text.append(line);
    }
    if (p.started())
        unfinished(0);
    return bank;
}

QByteArray writeAiken(const QList<TopicTexts>& questions) {
    QString out;
    out.reserve(questions.size() * 512);
    for (const TopicTexts& q : questions) {
        // Put before each question but the first: after the line end of "ANSWER: A" it makes the
        // blank line between two questions, and none is left at the end.
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        out += q[0];
        out += QStringLiteral("\nA. ");
        out += q[1];
        out += QStringLiteral("\nB. ");
        out += q[2];
        out += QStringLiteral("\nC. ");
        out += q[3];
        out += QStringLiteral("\nANSWER: A\n");
    }
    return out.toUtf8();
}

} // namespace trasvelo::temario
