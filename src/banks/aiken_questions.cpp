/*
 * Recognises, reads and writes question banks in the Aiken text format. Reading goes line by line
 * with one pending question: text lines come first, then lettered options, and an "ANSWER:" line
 * closes it and moves it to the bank. A problem is noted with its line and reading goes on with
 * the next question, so one pass can report several. Lower-case options are not accepted, but they
 * are recognised so that the message can name the real cause. The recogniser and the reader share
 * the same line tests, and both trim each line before applying them.
 */
#include "banks/aiken_questions.h"

#include "banks/text_file.h"
#include "topics/field_text.h"

namespace trasvelo::banks {
namespace {

// The result is a view into the caller's text, not a copy. A line of only spaces and tabs comes
// out empty, which is how the callers skip it.
QStringView spacesTrimmed(QStringView line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    auto space = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && space(line.at(start)))
        ++start;
    while (end > start && space(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

// The match is exact in case, and lines are trimmed first, so an indented "ANSWER:" is found while
// "Answer:" is ordinary text.
const QLatin1String AnswerLine("ANSWER:");

// An option lettered in lower case ("a)"), which Aiken does not take.
bool isLowerCaseOption(QStringView line) {
    if (line.size() < 2)
        return false;
    const QChar letter = line.at(0);
    const QChar mark = line.at(1);
    if (letter < QLatin1Char('a') || letter > QLatin1Char('z') ||
        (mark != QLatin1Char('.') && mark != QLatin1Char(')')))
        return false;
    // The mark must end the line or be followed by a blank, so "a) Madrid" passes and "a)Madrid"
    // does not.
    return line.size() == 2 || line.at(2) == QLatin1Char(' ') || line.at(2) == QLatin1Char('\t');
}

QString lowerCaseProblem(QStringView line) {
    return QStringLiteral("la opción «%1» tiene su letra en minúscula, y las letras de las "
                          "opciones de Aiken van en mayúscula («%2»)")
        .arg(line.left(2).toString(), line.left(2).toString().toUpper());
}

// A question being read: its text lines and its options so far.
struct Pending {
    BankQuestion question;
    QStringList text;
    // Runs parallel to answerOf, one entry per option. For "A. x", "B." and "C. y" the letters are
    // "ABC" and answerOf is 0, -1, 1, because the blank B adds no answer.
    QString letters;        // of the options, in order; a blank option has its letter too
    QList<int> answerOf;    // the answer each letter is, or -1 for a blank option
    int firstLowerCase = 0; // a text line after the first that reads as a lower-case option
    QString lowerCaseLine;
    bool broken = false; // a problem was found: the lines up to its ANSWER: line are skipped
    qsizetype chars = 0; // of its lines so far

    bool started() const { return !text.isEmpty(); }
};

} // namespace

bool isAikenOption(QStringView line) {
    if (line.size() < 2)
        return false;
    const QChar letter = line.at(0);
    const QChar mark = line.at(1);
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z') ||
        (mark != QLatin1Char('.') && mark != QLatin1Char(')')))
        return false;
    return line.size() == 2 || line.at(2) == QLatin1Char(' ') || line.at(2) == QLatin1Char('\t');
}

// Answered needs an "ANSWER:" line somewhere after an option of either case. Lettered is the
// weaker sign: a text line, then an upper-case A option, then a B option, with nothing but blank
// lines between them.
AikenLook looksLikeAiken(const QString& text) {
    enum class Before { Nothing, Text, OptionA, Option };
    bool sawOption = false;
    bool lettered = false;
    bool answered = false;
    Before before = Before::Nothing;
    forEachLine(text, [&](int, QStringView raw) {
        const QStringView line = spacesTrimmed(raw);
        if (answered || line.isEmpty())
            return;
        if (line.startsWith(AnswerLine)) {
            // An "ANSWER:" line with no option seen before it proves nothing, and the search goes
            // on.
            answered = sawOption;
            before = Before::Nothing;
            return;
        }
        const bool upper = isAikenOption(line);
        if (!upper && !isLowerCaseOption(line)) {
            before = Before::Text;
            return;
        }
        sawOption = true;
        if (upper && line.at(0) == QLatin1Char('B') && before == Before::OptionA)
            lettered = true;
        // An A option counts as the start of a list only directly after text; after another
        // option, or at the start of the file, it is just an option.
        before = upper && line.at(0) == QLatin1Char('A') && before == Before::Text ? Before::OptionA
                                                                                   : Before::Option;
    });
    return answered ? AikenLook::Answered : lettered ? AikenLook::Lettered : AikenLook::No;
}

Bank readAiken(const QByteArray& bytes) {
    Bank bank;
    const TextFile file = readTextFile(bytes);
    bank.encoding = file.encoding;
    if (!file.problem.isEmpty()) {
        bank.problems.append({file.problemLine, file.problem});
        return bank;
    }
    Pending p;
    auto problem = [&bank](int line, const QString& text) {
        keepProblem(bank.problems, bank.problemsNotKept, LineNote{line, text});
    };
    auto unfinished = [&](int line) {
        problem(p.question.line,
                QStringLiteral("a la pregunta %1 le falta su línea «ANSWER: letra»%2")
                    .arg(quoted(p.text.join(QLatin1Char(' '))),
                         line > 0 ? QStringLiteral(" antes de la línea %1").arg(line) : QString()));
    };
    bool full = false; // the bank holds all the questions it may: the rest is not read
    forEachLine(file.text, [&](int lineNumber, QStringView raw) {
        const QStringView line = spacesTrimmed(raw);
        // The callback cannot stop the walk over the lines, so once the bank is full each
        // remaining line is passed over here.
        if (full || line.isEmpty())
            return;
        // This comes before the test for a broken question because the "ANSWER:" line is what ends
        // one: the reset at the bottom of this block clears the flag and lets the next question be
        // read.
        if (line.startsWith(AnswerLine)) {
            const QString letter = spacesTrimmed(line.mid(AnswerLine.size())).toString();
            if (p.broken) {
                // The problem was said where it was found.
            } else if (p.started() && p.letters.isEmpty() && p.firstLowerCase) {
                // The question has no accepted options, but a lower-case one was seen among its
                // text, so that line is blamed instead of reporting missing options.
                problem(p.firstLowerCase, lowerCaseProblem(p.lowerCaseLine));
            } else if (!p.started() || p.letters.isEmpty()) {
                problem(lineNumber, QStringLiteral("una línea «ANSWER:» sin pregunta ni opciones "
                                                   "antes"));
            } else if (letter.size() == 1 && letter.at(0).isLower() &&
                       p.letters.contains(letter.at(0).toUpper())) {
                problem(lineNumber, QStringLiteral("la letra de «ANSWER: %1» va en mayúscula "
                                                   "(«ANSWER: %2»)")
                                        .arg(letter, letter.toUpper()));
            } else if (letter.size() != 1 || !p.letters.contains(letter.at(0))) {
                // The length is tested first, so a bare "ANSWER:" with no letter is reported here
                // without reading its first character.
                problem(lineNumber, QStringLiteral("«ANSWER: %1» no nombra una de las opciones de "
                                                   "la pregunta (%2)")
                                        .arg(letter, p.letters));
            } else {
                // A repeated letter resolves to its first option. A blank option gives -1, which
                // must not be used as an index, so no answer is then marked as right.
                const int answer = p.answerOf.at(p.letters.indexOf(letter.at(0)));
                if (answer >= 0)
                    p.question.answers[answer].fraction = 100;
                p.question.question = {
                    p.text.join(QStringLiteral("\r\n")), p.question.line, {}, {}, {}};
                // Done in a second step because it examines the joined text that was stored just
                // above.
                p.question.question.unshowable =
                    plainTextOf(p.question.question.text, TextFormat::Plain).unshowable;
                if (bank.questions.size() >= MaxBankQuestions) {
                    problem(p.question.line, tooManyQuestions());
                    full = true;
                } else {
                    bank.questions.append(std::move(p.question));
                }
            }
            // The question may have been moved from, so the whole state is replaced before the
            // next line is read.
            p = Pending();
            return;
        }
        if (p.broken)
            return;
        // A question too long for any field is not gathered.
        p.chars += line.size();
        if (p.chars >= MostQuestionChars) {
            problem(p.started() ? p.question.line : lineNumber, questionTooLong());
            p = Pending();
            // Set after the reset, which would otherwise clear it. The rest of the long question
            // is then skipped up to its "ANSWER:" line, and the text gathered so far is dropped.
            p.broken = true;
            return;
        }
        // An option needs a text line before it, so a question whose first line reads "A. Machado"
        // keeps that line as text.
        if (p.started() && isAikenOption(line)) {
            const QChar letter = line.at(0);
            if (p.letters.contains(letter))
                problem(lineNumber, QStringLiteral("la opción %1 se repite").arg(letter));
            // The letter is kept even when repeated or blank, so that letters and answerOf stay
            // the same length.
            p.letters += letter;
            const QString text = spacesTrimmed(line.mid(2)).toString();
            if (text.isEmpty()) {
                p.answerOf.append(-1);
                return;
            }
            BankAnswer answer;
            answer.text = {
                text, lineNumber, plainTextOf(text, TextFormat::Plain).unshowable, {}, {}};
            // Taken before the append, the size is the index the new answer is about to get.
            p.answerOf.append(int(p.question.answers.size()));
            p.question.answers.append(answer);
            return;
        }
        if (p.started() && !p.letters.isEmpty()) {
            if (isLowerCaseOption(line)) {
                problem(lineNumber, lowerCaseProblem(line));
                p.broken = true;
                return;
            }
            // Text after the options means that the "ANSWER:" line was left out. The question is
            // reported and dropped, and this same line goes on below as the first line of a new
            // one.
            unfinished(lineNumber);
            p = Pending();
        }
        if (!p.started()) {
            p.question.line = lineNumber;
        } else if (!p.firstLowerCase && isLowerCaseOption(line)) {
            // Only noted, not reported yet: such a line may be genuine question text, and it
            // matters only if no upper-case option follows.
            p.firstLowerCase = lineNumber;
            p.lowerCaseLine = line.toString();
        }
        p.text.append(line.toString());
    });
    // The text can end without the last question being closed; 0 leaves the "antes de la línea"
    // part out of the message.
    if (p.started() && !p.broken && !full) {
        if (p.letters.isEmpty() && p.firstLowerCase)
            problem(p.firstLowerCase, lowerCaseProblem(p.lowerCaseLine));
        else
            unfinished(0);
    }
    return bank;
}

// The second text of each question is written as option A, which is why the answer line is the
// same for all of them. A blank line separates one question from the next.
QByteArray writeAiken(const QList<TopicTexts>& questions) {
    QString out;
    out.reserve(questions.size() * 512);
    for (const TopicTexts& q : questions) {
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

} // namespace trasvelo::banks
