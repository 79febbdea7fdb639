#include "banks/gift_questions.h"

#include "banks/text_file.h"
#include "topics/field_text.h"

#include <algorithm>
#include <cstring>

namespace trasvelo::banks {
namespace {

// An escaped character stands in the text as a character of the private use area until the
// structure has been read, so that only unescaped ones count: "\{" is a brace of the text.
constexpr char16_t EscapeBase = 0xF700;
constexpr char Escapable[] = "\\~=#{}:n";

bool isPlaceholder(QChar c) {
    return c.unicode() >= EscapeBase && c.unicode() < EscapeBase + 0x80;
}

// The spaces GIFT trims around texts: not a no-break space, which is part of the text.
bool isRawSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QChar(0);
}

QStringView rawTrimmed(QStringView s) {
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && isRawSpace(s.at(start)))
        ++start;
    while (end > start && isRawSpace(s.at(end - 1)))
        --end;
    return s.mid(start, end - start);
}

// Appends a line with its escapes made placeholders.
void appendWithPlaceholders(QString& out, QStringView line) {
    if (!line.contains(QLatin1Char('\\'))) {
        out += line;
        return;
    }
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size() && line.at(i + 1).unicode() < 0x80 &&
            std::strchr(Escapable, char(line.at(i + 1).unicode())) && line.at(i + 1) != QChar(0)) {
            out += QChar(char16_t(EscapeBase + line.at(i + 1).unicode()));
            ++i;
        } else {
            out += c;
        }
    }
}

bool hasPlaceholder(QStringView s) {
    for (QChar c : s) {
        if (isPlaceholder(c))
            return true;
    }
    return false;
}

// The text with its escapes decoded: "\n" a line break, the rest the character itself.
QString restored(QStringView s) {
    if (!hasPlaceholder(s))
        return s.toString();
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (!isPlaceholder(c)) {
            out += c;
            continue;
        }
        const char16_t original = char16_t(c.unicode() - EscapeBase);
        out += original == u'n' ? QChar(QLatin1Char('\n')) : QChar(original);
    }
    return out;
}

bool isCommentLine(QStringView trimmed) {
    return trimmed.startsWith(QLatin1String("//"));
}

const QLatin1String CategoryMark("$CATEGORY:");

// A question's block of lines: the lines (trimmed, escapes as placeholders) joined by LF,
// with where each begins and its line in the file.
struct Block {
    QString text;
    QList<qsizetype> starts;
    QList<int> lines;
    bool tooLong = false; // past MostQuestionChars: the rest of its lines is not kept

    int lineAt(qsizetype pos) const {
        const auto it = std::upper_bound(starts.begin(), starts.end(), pos);
        return lines.at(qMax<qsizetype>(0, (it - starts.begin()) - 1));
    }
};

// "[html]" and the like at the start of a text; `format` is left alone when there is none.
QStringView withoutFormat(QStringView text, TextFormat& format) {
    static const struct {
        const char* word;
        TextFormat format;
    } words[] = {{"[plain]", TextFormat::Plain},
                 {"[moodle]", TextFormat::Moodle},
                 {"[html]", TextFormat::Html},
                 {"[markdown]", TextFormat::Markdown}};
    for (const auto& w : words) {
        if (text.startsWith(QLatin1String(w.word))) {
            format = w.format;
            return text.mid(qsizetype(std::strlen(w.word)));
        }
    }
    return text;
}

// A weight "%50%" or "%-33.3%" at the start of an answer: its length, 0 when there is none.
qsizetype weightLength(QStringView s, double* percent) {
    if (s.isEmpty() || s.at(0) != QLatin1Char('%'))
        return 0;
    qsizetype i = 1;
    if (i < s.size() && s.at(i) == QLatin1Char('-'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 0x80)
        ++i;
    if (i == digitsStart)
        return 0;
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 0x80)
            ++i;
    }
    if (i >= s.size() || s.at(i) != QLatin1Char('%'))
        return 0;
    if (percent)
        *percent = s.mid(1, i - 1).toString().toDouble();
    return i + 1;
}

BankText textOf(QStringView raw, TextFormat format, int line) {
    const PlainText plain = plainTextOf(restored(rawTrimmed(raw)), format);
    return {plain.text, line, plain.unshowable, plain.notice, plain.problem};
}

class GiftReader {
  public:
    explicit GiftReader(Bank& bank) : bank_(bank) {}

    void read(const Block& b) {
        const QString& t = b.text;
        const int firstLine = b.lines.first();
        if (b.tooLong) {
            problem(firstLine, questionTooLong());
            return;
        }
        if (t.startsWith(CategoryMark)) {
            // A category's name is one line: its escapes decoded, "\n" as a space.
            category_ = restored(rawTrimmed(QStringView(t).mid(CategoryMark.size())))
                            .replace(QLatin1Char('\n'), QLatin1Char(' '));
            categoryLine_ = firstLine;
            bank_.categories.append({category_, firstLine});
            return;
        }
        if (full_)
            return;
        if (bank_.questions.size() >= MaxBankQuestions) {
            problem(firstLine, tooManyQuestions());
            full_ = true; // the rest is not read
            return;
        }
        BankQuestion q;
        q.line = firstLine;
        q.category = category_;
        q.categoryLine = categoryLine_;
        qsizetype start = 0;
        if (t.startsWith(QLatin1String("::"))) {
            const qsizetype end = t.indexOf(QLatin1String("::"), 2);
            if (end < 0) {
                problem(firstLine, QStringLiteral("falta el «::» que cierra el nombre de la "
                                                  "pregunta (escriba \\: para verlo en el texto)"));
                return;
            }
            q.name = restored(rawTrimmed(QStringView(t).mid(2, end - 2)));
            if (!q.name.trimmed().isEmpty())
                q.extras.names = 1;
            start = end + 2;
        }
        const qsizetype open = t.indexOf(QLatin1Char('{'), start);
        const qsizetype close = t.indexOf(QLatin1Char('}'), start);
        if (open < 0 && close < 0) {
            TextFormat format = TextFormat::Moodle;
            const QStringView raw = withoutFormat(rawTrimmed(QStringView(t).mid(start)), format);
            q.question = textOf(raw, format, firstLine);
            q.otherKind = QStringLiteral("una descripción, sin respuestas");
            bank_.questions.append(std::move(q));
            return;
        }
        if (open < 0 || close < 0 || close < open) {
            const qsizetype at = open < 0 ? close : (close < 0 ? open : close);
            problem(b.lineAt(at), QStringLiteral("una llave «%1» no tiene su pareja (escriba \\{ o "
                                                 "\\} para verla en el texto)")
                                      .arg(t.at(at)));
            return;
        }
        const qsizetype secondOpen = t.indexOf(QLatin1Char('{'), open + 1);
        const qsizetype secondClose = t.indexOf(QLatin1Char('}'), close + 1);
        if (secondOpen >= 0 || secondClose >= 0) {
            const qsizetype second = secondOpen < 0    ? secondClose
                                     : secondClose < 0 ? secondOpen
                                                       : qMin(secondOpen, secondClose);
            // When the answers end their line and a later line holds a block of its own,
            // that is the next question, written without the blank line before it.
            const qsizetype nextLine = t.indexOf(QLatin1Char('\n'), close);
            if (nextLine >= 0 && nextLine < second &&
                rawTrimmed(QStringView(t).mid(close + 1, nextLine - close - 1)).isEmpty()) {
                problem(b.lineAt(nextLine + 1),
                        QStringLiteral("aquí empieza otra pregunta sin una línea en blanco "
                                       "antes: una línea en blanco separa cada pregunta de la "
                                       "anterior"));
                return;
            }
            problem(b.lineAt(second), QStringLiteral("la pregunta tiene más de un bloque de "
                                                     "respuestas {…} (escriba \\{ o \\} para ver "
                                                     "una llave en el texto)"));
            return;
        }

        // The question: the text around the answers, with a blank where they were when text
        // follows them (a "missing word" question).
        const QStringView before = QStringView(t).mid(start, open - start);
        const QStringView after = QStringView(t).mid(close + 1);
        QString question = before.toString();
        if (!rawTrimmed(after).isEmpty())
            question += QStringLiteral("_____") + after.toString();
        TextFormat format = TextFormat::Moodle;
        const QStringView questionRaw = withoutFormat(rawTrimmed(question), format);
        qsizetype textStart = start;
        while (textStart < open && isRawSpace(t.at(textStart)))
            ++textStart;
        q.question = textOf(questionRaw, format, b.lineAt(textStart));

        QStringView answers = QStringView(t).mid(open + 1, close - open - 1);
        qsizetype answersAt = open + 1;
        if (const qsizetype general = answers.lastIndexOf(QLatin1String("####")); general >= 0) {
            q.generalFeedback =
                feedbackOf(answers.mid(general + 4), format, b, answersAt + general + 4);
            answers = answers.left(general);
        }
        const QStringView a = rawTrimmed(answers);
        if (a.isEmpty()) {
            q.otherKind = QStringLiteral("una pregunta de respuesta libre (ensayo)");
        } else if (a.at(0) == QLatin1Char('#')) {
            q.otherKind = QStringLiteral("una pregunta numérica");
        } else if (!a.contains(QLatin1Char('~'))) {
            const qsizetype hash = a.indexOf(QLatin1Char('#'));
            const QString check = rawTrimmed(hash < 0 ? a : a.left(hash)).toString();
            if (a.contains(QLatin1Char('=')) && a.contains(QLatin1String("->")))
                q.otherKind = QStringLiteral("una pregunta de emparejamiento");
            else if (check == QLatin1String("T") || check == QLatin1String("TRUE") ||
                     check == QLatin1String("F") || check == QLatin1String("FALSE"))
                q.otherKind = QStringLiteral("una pregunta de verdadero o falso");
            else
                q.otherKind = QStringLiteral("una pregunta de respuesta corta");
        }
        if (!q.otherKind.isEmpty()) {
            bank_.questions.append(std::move(q));
            return;
        }

        // A multiple choice: every "=" or "~" begins an answer.
        q.single = answers.contains(QLatin1Char('='));
        qsizetype pieceStart = 0;
        QChar marker;
        for (qsizetype i = 0; i <= answers.size(); ++i) {
            if (i < answers.size() && answers.at(i) != QLatin1Char('=') &&
                answers.at(i) != QLatin1Char('~'))
                continue;
            addAnswer(q, answers.mid(pieceStart, i - pieceStart), marker, format, b,
                      answersAt + pieceStart);
            if (i < answers.size())
                marker = answers.at(i);
            pieceStart = i + 1;
        }
        bank_.questions.append(std::move(q));
    }

  private:
    void addAnswer(BankQuestion& q, QStringView piece, QChar marker, TextFormat questionFormat,
                   const Block& b, qsizetype at) {
        qsizetype lead = 0;
        while (lead < piece.size() && isRawSpace(piece.at(lead)))
            ++lead;
        QStringView content = piece.mid(lead);
        if (marker.isNull() && rawTrimmed(content).isEmpty())
            return; // nothing before the first answer
        BankAnswer answer;
        if (marker == QLatin1Char('=')) {
            answer.fraction = 100;
        } else if (const qsizetype w = weightLength(content, &answer.fraction); w > 0) {
            content = content.mid(w);
        }
        if (const qsizetype hash = content.indexOf(QLatin1Char('#')); hash >= 0) {
            answer.feedback = feedbackOf(content.mid(hash + 1), questionFormat, b,
                                         at + (content.data() - piece.data()) + hash + 1);
            content = content.left(hash);
        }
        TextFormat format = questionFormat;
        const QStringView raw = withoutFormat(rawTrimmed(content), format);
        answer.text = textOf(raw, format, b.lineAt(at + lead));
        if (answer.text.text.trimmed().isEmpty() && answer.text.unshowable.isEmpty() &&
            answer.text.problem.isEmpty()) {
            if (!answer.feedback.text.isEmpty())
                ++q.extras.feedback; // a blank answer is no answer, and its feedback is dropped
            return;
        }
        q.answers.append(answer);
    }

    void problem(int line, const QString& text) {
        keepProblem(bank_.problems, bank_.problemsNotKept, LineNote{line, text});
    }

    // A feedback: in the question's format unless it names its own, as an answer is; its
    // line is where its text begins, at `at` in the block.
    static BankText feedbackOf(QStringView raw, TextFormat questionFormat, const Block& b,
                               qsizetype at) {
        qsizetype lead = 0;
        while (lead < raw.size() && isRawSpace(raw.at(lead)))
            ++lead;
        TextFormat format = questionFormat;
        const QStringView text = withoutFormat(rawTrimmed(raw), format);
        if (text.isEmpty())
            return {};
        return textOf(text, format, b.lineAt(at + lead));
    }

    Bank& bank_;
    QString category_;
    int categoryLine_ = 0;
    bool full_ = false;
};

// The blocks of a text: runs of lines that are not blank, comment lines left out. A
// "$CATEGORY:" line is a block of its own, also with no blank line around it: the lines
// after it are the next block, never part of the category's name, and the lines before it
// a block of their own, never a question holding it.
template <typename Each> void forEachBlock(QStringView text, Each each) {
    Block block;
    auto flush = [&] {
        if (!block.lines.isEmpty())
            each(block);
        block.text.clear();
        block.starts.clear();
        block.lines.clear();
        block.tooLong = false;
    };
    forEachLine(text, [&](int line, QStringView raw) {
        const QStringView trimmed = rawTrimmed(raw);
        if (trimmed.isEmpty())
            return flush();
        if (isCommentLine(trimmed))
            return;
        const bool category = trimmed.startsWith(CategoryMark);
        if (category)
            flush();
        if (!block.tooLong && block.text.size() + trimmed.size() < MostQuestionChars) {
            if (!block.lines.isEmpty())
                block.text += QLatin1Char('\n');
            block.starts.append(block.text.size());
            block.lines.append(line);
            appendWithPlaceholders(block.text, trimmed);
        } else if (!block.tooLong) {
            block.tooLong = true;
            if (block.lines.isEmpty()) {
                block.starts.append(0);
                block.lines.append(line);
            }
        }
        if (category)
            flush();
    });
    flush();
}

void escapeText(QString& out, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is one line break; a lone CR or LF is written as one too.
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\\n");
        } else if (c.unicode() < 0x80 && c != QChar(0) && c != QLatin1Char('n') &&
                   std::strchr(Escapable, char(c.unicode()))) {
            out += QLatin1Char('\\');
            out += c;
        } else {
            out += c;
        }
    }
}

} // namespace

Bank readGift(const QByteArray& bytes) {
    Bank bank;
    const TextFile file = readTextFile(bytes);
    bank.encoding = file.encoding;
    if (!file.problem.isEmpty()) {
        bank.problems.append({file.problemLine, file.problem});
        return bank;
    }
    const QString& text = file.text;
    // The characters that stand for escaped ones meanwhile cannot be in the file itself.
    if (hasPlaceholder(text)) {
        int line = 1;
        for (qsizetype c = 0; c < text.size(); ++c) {
            if (isPlaceholder(text.at(c))) {
                bank.problems.append({line, notInCodePage(text, c)});
                break;
            }
            if (text.at(c) == QLatin1Char('\n') ||
                (text.at(c) == QLatin1Char('\r') &&
                 !(c + 1 < text.size() && text.at(c + 1) == QLatin1Char('\n'))))
                ++line;
        }
        return bank;
    }
    GiftReader reader(bank);
    forEachBlock(text, [&reader](const Block& b) { reader.read(b); });
    return bank;
}

bool looksLikeGift(const QString& text) {
    bool found = false;
    forEachBlock(text, [&found](const Block& b) {
        if (found)
            return;
        const QString& t = b.text;
        if (t.startsWith(CategoryMark) ||
            (t.startsWith(QLatin1String("::")) && t.indexOf(QLatin1String("::"), 2) > 0)) {
            found = true;
            return;
        }
        for (qsizetype open = t.indexOf(QLatin1Char('{')); open >= 0 && !found;
             open = t.indexOf(QLatin1Char('{'), open + 1)) {
            const qsizetype close = t.indexOf(QLatin1Char('}'), open + 1);
            if (close < 0)
                break;
            const QStringView inner = rawTrimmed(QStringView(t).mid(open + 1, close - open - 1));
            found = inner.contains(QLatin1Char('~')) || inner.contains(QLatin1Char('=')) ||
                    inner.startsWith(QLatin1Char('#')) || inner == QLatin1String("T") ||
                    inner == QLatin1String("F") || inner == QLatin1String("TRUE") ||
                    inner == QLatin1String("FALSE");
        }
    });
    return found;
}

QByteArray writeGift(const QList<TopicTexts>& questions, const QStringList& explanations) {
    QString out;
    out.reserve(questions.size() * 512);
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const TopicTexts& q = questions.at(i);
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        out += QStringLiteral("[plain]");
        escapeText(out, q[0]);
        out += QStringLiteral(" {\n");
        for (size_t f = 1; f < 4; ++f) {
            const QString& text = q[f];
            out += f == 1 ? QLatin1Char('=') : QLatin1Char('~');
            // A wrong answer that begins like a weight gets its own, of no credit.
            if (f > 1 && weightLength(text, nullptr) > 0)
                out += QStringLiteral("%0%");
            // One that begins like a format gets the format of the rest.
            if (text.startsWith(QLatin1Char('[')))
                out += QStringLiteral("[plain]");
            escapeText(out, text);
            out += QLatin1Char('\n');
        }
        if (const QString explanation = explanations.value(i); !explanation.isEmpty()) {
            out += QStringLiteral("####");
            // In the question's format, [plain], unless it begins like a format of its own.
            if (explanation.startsWith(QLatin1Char('[')))
                out += QStringLiteral("[plain]");
            escapeText(out, explanation);
            out += QLatin1Char('\n');
        }
        out += QStringLiteral("}\n");
    }
    return out.toUtf8();
}

} // namespace trasvelo::banks
