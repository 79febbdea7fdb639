/*
 * Converts between Moodle XML and the program's own questions. Reading builds a small element tree
 * for one question at a time and hands it to XmlReader when its end tag arrives, which turns it
 * into an entry of the Bank and then lets the tree go. Order in the document matters, because a
 * category entry applies to the questions after it. Faults are gathered as problems in the Bank
 * beside whatever could be read. Writing goes the other way, from four texts per question to a
 * multichoice element, and a separate test guesses from the first bytes whether a file is XML of
 * this sort.
 */
#include "companion/moodle_xml_questions.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace trasvelo::temario {
namespace {

// Elements nested deeper than this are no Moodle XML (whose questions are some six deep).
constexpr int MaxDepth = 64;

// An element of a question, as far as the question goes.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    QString text; // the characters directly inside it
    int line = 0;
    // Held by pointer so that an element keeps its address when this vector grows: readMoodleXml
    // keeps raw pointers to the open ones.
    std::vector<std::unique_ptr<Element>> children;

    // Looks at direct children only and returns the first of that name, or null, which textOf
    // accepts.
    const Element* child(QLatin1String n) const {
        for (const auto& c : children) {
            if (c->name == n)
                return c.get();
        }
        return nullptr;
    }
    QString attribute(QLatin1String n) const { return attributes.value(n).toString(); }
};

// The text of the <text> child of an element ("" when it has none).
QString textOf(const Element* e) {
    const Element* t = e ? e->child(QLatin1String("text")) : nullptr;
    return t ? t->text : QString();
}

// True for a null element, one without <text>, and one with only white space, so empty feedback
// that an export leaves behind is not counted as lost content.
bool blankText(const Element* e) {
    return textOf(e).trimmed().isEmpty();
}

// Keeps a reference to the Bank, which must outlive it, and the current category, which lasts from
// one question to the next; one reader therefore serves a whole document.
class XmlReader {
  public:
    explicit XmlReader(Bank& bank) : bank_(bank) {}

    // Takes a complete <question> tree. A category only changes the state, a missing type is
    // reported and dropped, and any other question is appended to the Bank, with its answers only
    // when it is multichoice.
    void question(const Element& q) {
        const QString type = q.attribute(QLatin1String("type"));
        // Moodle stores a category as a pseudo-question, its path in <category><text>. It holds
        // until the next one, and its line is kept so that questions can point back to it.
        if (type == QLatin1String("category")) {
            category_ = textOf(q.child(QLatin1String("category"))).trimmed();
            categoryLine_ = q.line;
            bank_.categories.append({category_, q.line});
            return;
        }
        if (type.isEmpty()) {
            problem(q.line, QStringLiteral("a <question> le falta su atributo type"));
            return;
        }
        BankQuestion b;
        b.line = q.line;
        b.category = category_;
        b.categoryLine = categoryLine_;
        b.name = textOf(q.child(QLatin1String("name"))).trimmed();
        if (!b.name.isEmpty())
            b.extras.names = 1;
        const Element* text = q.child(QLatin1String("questiontext"));
        b.question = bankText(text, q.line);
        // Other kinds are still appended, with name, category and text but no answers; `otherKind`
        // tells them from multichoice ones.
        if (type != QLatin1String("multichoice")) {
            b.otherKind = otherKind(type);
            bank_.questions.append(b);
            return;
        }
        const Element* singleElement = q.child(QLatin1String("single"));
        const QString single =
            singleElement ? singleElement->text.trimmed() : QStringLiteral("true");
        // A missing <single> counts as true, and so does any value but "false" or "0".
        b.single = single != QLatin1String("false") && single != QLatin1String("0");
        for (const auto& c : q.children) {
            if (c->name == QLatin1String("answer")) {
                BankAnswer answer;
                const QString fraction = c->attribute(QLatin1String("fraction")).trimmed();
                bool ok = true;
                // An empty fraction is 0 without complaint. One such as "abc" also gives 0, but
                // clears `ok`, so it is reported while its answer is still read.
                answer.fraction = fraction.isEmpty() ? 0 : fraction.toDouble(&ok);
                if (!ok)
                    problem(c->line, QStringLiteral("la fracción «%1» de una respuesta no es un "
                                                    "número")
                                         .arg(fraction));
                answer.text = bankText(c.get(), c->line);
                // Counted before the answer is judged below, so the feedback of a blank answer
                // that gets dropped still counts.
                if (!blankText(c->child(QLatin1String("feedback"))))
                    ++b.extras.feedback;
                // Blank answers are dropped, except those with something unshowable: their text
                // came out empty though the source had content.
                if (!answer.text.text.trimmed().isEmpty() || !answer.text.unshowable.isEmpty())
                    b.answers.append(answer);
            } else if (c->name == QLatin1String("generalfeedback")) {
                b.extras.generalFeedback += blankText(c.get()) ? 0 : 1;
            } else if (c->name == QLatin1String("correctfeedback") ||
                       c->name == QLatin1String("partiallycorrectfeedback") ||
                       c->name == QLatin1String("incorrectfeedback")) {
                b.extras.feedback += blankText(c.get()) ? 0 : 1;
            } else if (c->name == QLatin1String("hint")) {
                b.extras.hints += blankText(c.get()) ? 0 : 1;
            } else if (c->name == QLatin1String("tags")) {
                for (const auto& tag : c->children)
                    b.extras.tags += tag->name == QLatin1String("tag") ? 1 : 0;
            } else if (c->name == QLatin1String("penalty")) {
                // Counts a penalty other than zero: "0.5" adds 1, while "0" or text that is no
                // number converts to 0 and adds nothing.
                b.extras.penalties += c->text.trimmed().toDouble() != 0 ? 1 : 0;
            } else if (c->name == QLatin1String("defaultgrade")) {
                ++b.extras.grades;
            }
        }
        bank_.questions.append(b);
    }

    void problem(int line, const QString& text) { bank_.problems.append({line, text}); }

  private:
    // The plain text of an element holding a <text> in a format; a question without one has
    // an empty text.
    BankText bankText(const Element* e, int fallbackLine) {
        if (!e)
            return {QString(), fallbackLine, {}};
        const QString formatName = e->attribute(QLatin1String("format"));
        // Moodle's own format is the default: it serves a missing attribute, "moodle_auto_format"
        // and also an unknown name, which is reported but still read.
        TextFormat format = TextFormat::Moodle;
        if (formatName == QLatin1String("html"))
            format = TextFormat::Html;
        else if (formatName == QLatin1String("plain_text"))
            format = TextFormat::Plain;
        else if (formatName == QLatin1String("markdown"))
            format = TextFormat::Markdown;
        else if (!formatName.isEmpty() && formatName != QLatin1String("moodle_auto_format"))
            problem(e->line, QStringLiteral("formato de texto desconocido «%1» (se leen html, "
                                            "plain_text, moodle_auto_format y markdown)")
                                 .arg(formatName));
        const Element* t = e->child(QLatin1String("text"));
        // Characters inside nested elements belong to those elements, not to <text>: unescaped
        // "a<b>c</b>d" yields "ad". The problem warns of that loss, and reading goes on.
        if (t && !t->children.empty())
            problem(t->line, QStringLiteral("<text> lleva elementos dentro; su HTML va escapado "
                                            "(&lt;p&gt;) o en una sección CDATA"));
        const PlainText plain = plainTextOf(t ? t->text : QString(), format);
        return {plain.text, e->line, plain.unshowable};
    }

    // Gives the Spanish phrase for a type that is not multichoice. An unlisted type is quoted as
    // it stands, so the result is not empty and can mark the question as another kind.
    static QString otherKind(const QString& type) {
        static const struct {
            const char* type;
            const char* kind;
        } kinds[] = {
            {"truefalse", "una pregunta de verdadero o falso"},
            {"shortanswer", "una pregunta de respuesta corta"},
            {"numerical", "una pregunta numérica"},
            {"matching", "una pregunta de emparejamiento"},
            {"randomsamatch", "una pregunta de emparejamiento aleatorio"},
            {"essay", "una pregunta de respuesta libre (ensayo)"},
            {"description", "una descripción, sin respuestas"},
            {"cloze", "una pregunta de huecos (cloze)"},
            {"multianswer", "una pregunta de huecos (cloze)"},
            {"calculated", "una pregunta calculada"},
            {"calculatedsimple", "una pregunta calculada"},
            {"calculatedmulti", "una pregunta calculada"},
            {"ddwtos", "una pregunta de arrastrar palabras"},
            {"gapselect", "una pregunta de elegir palabras que faltan"},
            {"ddimageortext", "una pregunta de arrastrar sobre una imagen"},
            {"ddmarker", "una pregunta de arrastrar marcadores"},
            {"ordering", "una pregunta de ordenar"},
            {"random", "una pregunta aleatoria"},
        };
        for (const auto& k : kinds) {
            if (type == QLatin1String(k.type))
                return QString::fromUtf8(k.kind);
        }
        return QStringLiteral("una pregunta de tipo «%1»").arg(type);
    }

    Bank& bank_;
    QString category_;
    int categoryLine_ = 0;
};

// Only a file cut short gets a sentence of its own; other errors carry Qt's own text.
QString xmlError(const QXmlStreamReader& r) {
    if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("el archivo acaba antes de cerrar sus elementos");
    return QStringLiteral("el XML no está bien formado (%1)").arg(r.errorString());
}

} // namespace

// Walks the tokens once. A wrong root or too deep a nesting stops the reading at once, and the
// Bank returned then holds that problem and the questions completed before it.
Bank readMoodleXml(const QByteArray& bytes) {
    Bank bank;
    XmlReader reader(bank);
    QXmlStreamReader r(bytes);
    bool rootSeen = false;
    // The question being read, with its open elements; nothing is kept outside questions.
    std::unique_ptr<Element> question;
    // The path from the question down to the innermost open element, empty outside questions. It
    // owns nothing: `question` owns the tree, so these pointers are valid only until its reset.
    std::vector<Element*> open;
    // Counts every open element, inside questions or not: the root is at 1 and its questions at 2.
    int depth = 0;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const int line = int(r.lineNumber());
            if (!rootSeen) {
                rootSeen = true;
                if (r.name() != QLatin1String("quiz")) {
                    reader.problem(line, QStringLiteral("la raíz es <%1> y la de un banco Moodle "
                                                        "XML es <quiz>")
                                             .arg(r.name().toString()));
                    return bank;
                }
                continue;
            }
            // Checked before the element joins the tree: depth 64 is accepted and 65 refused. This
            // also bounds the recursion when a tree is freed, since each element destroys its
            // children.
            if (depth > MaxDepth) {
                reader.problem(
                    line,
                    QStringLiteral("los elementos se anidan a más de %1 niveles").arg(MaxDepth));
                return bank;
            }
            if (!question) {
                // Only a direct child of the root starts a question. Once one is open, a nested
                // <question> becomes an ordinary child element.
                if (depth == 2 && r.name() == QLatin1String("question")) {
                    question = std::make_unique<Element>();
                    question->name = r.name().toString();
                    question->attributes = r.attributes();
                    question->line = line;
                    open.push_back(question.get());
                }
                continue;
            }
            auto e = std::make_unique<Element>();
            e->name = r.name().toString();
            e->attributes = r.attributes();
            e->line = line;
            // The plain pointer is taken before the move, which leaves `e` null.
            Element* raw = e.get();
            open.back()->children.push_back(std::move(e));
            open.push_back(raw);
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (!open.empty()) {
                open.pop_back();
                // The stack empties exactly at the question's own end tag, when its tree is
                // complete.
                if (open.empty()) {
                    reader.question(*question);
                    question.reset();
                }
            }
        } else if (token == QXmlStreamReader::Characters && !open.empty()) {
            // Appended, not assigned: child elements or CDATA sections can split an element's
            // characters into several tokens.
            open.back()->text += r.text();
        }
    }
    // A question still open at the error is not delivered, as only its end tag does that; the
    // finished ones stay in the Bank.
    if (r.hasError())
        reader.problem(int(r.lineNumber()), xmlError(r));
    else if (!rootSeen)
        reader.problem(int(r.lineNumber()), QStringLiteral("el archivo no tiene ningún elemento"));
    return bank;
}

bool looksLikeMoodleXml(const QByteArray& bytes) {
    // UTF-16, as some editors save XML: its byte-order mark, then "<".
    if (bytes.startsWith(QByteArrayView("\xFF\xFE<\0", 4)) ||
        bytes.startsWith(QByteArrayView("\xFE\xFF\0<", 4)))
        return true;
    // Skips the three bytes of a UTF-8 byte-order mark, then white space.
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r' ||
                                bytes.at(i) == '\n'))
        ++i;
    // An XML declaration is enough, whatever the root: a wrong one gets its explanation from
    // readMoodleXml.
    if (bytes.mid(i, 5) == "<?xml")
        return true;
    if (i >= bytes.size() || bytes.at(i) != '<')
        return false;
    // Without a declaration the root decides. Parsing stops at the first start tag, so errors
    // further on do not matter; an error before it ends the loop and gives false.
    QXmlStreamReader r(bytes);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement)
            return r.name() == QLatin1String("quiz");
    }
    return false;
}

// Makes a question's name from the whole words of its first line that fit in 50 characters.
QString nameFromText(const QString& question) {
    const QString firstLine =
        question.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0);
    const QStringList words = firstLine.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    constexpr int Longest = 50;
    QString name;
    for (const QString& w : words) {
        // Counts the joining space: a name of 44 and a word of 5 make 50 and fit; a word of 6
        // makes 51 and ends the name.
        const qsizetype length = name.size() + (name.isEmpty() ? 0 : 1) + w.size();
        if (length > Longest)
            break;
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += w;
    }
    // Reached when the first word alone passes 50 characters, which is then cut, or when the line
    // is blank, which leaves the name empty.
    if (name.isEmpty())
        name = firstLine.simplified().left(Longest);
    return name;
}

// Each entry holds the question at 0, the right answer at 1 and the wrong ones at 2 and 3.
QByteArray writeMoodleXml(const QList<TopicTexts>& questions) {
    QByteArray out;
    // A rough guess of 1 KiB per question, to save reallocations; longer texts still grow the
    // array.
    out.reserve(questions.size() * 1024);
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("quiz"));
    // Takes a copy because replace() edits in place. Only CR LF pairs change; a lone CR or LF
    // stays.
    auto lf = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    // Writes an element wrapping a <text>. A null `fraction` leaves that attribute out, and a name
    // gets no format. The others say plain_text, so a "<" in a question is read back as a
    // character, not as HTML.
    auto textElement = [&w, &lf](const QString& element, const QString& text,
                                 const char* fraction) {
        w.writeStartElement(element);
        if (fraction)
            w.writeAttribute(QStringLiteral("fraction"), QLatin1String(fraction));
        if (element != QLatin1String("name"))
            w.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
        w.writeTextElement(QStringLiteral("text"), lf(text));
        w.writeEndElement();
    };
    for (const TopicTexts& q : questions) {
        w.writeStartElement(QStringLiteral("question"));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        textElement(QStringLiteral("name"), nameFromText(q[0]), nullptr);
        textElement(QStringLiteral("questiontext"), q[0], nullptr);
        w.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
        // The right answer is always written first, so shuffling is asked for to keep its place
        // from giving it away.
        w.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        w.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        textElement(QStringLiteral("answer"), q[1], "100");
        textElement(QStringLiteral("answer"), q[2], "0");
        textElement(QStringLiteral("answer"), q[3], "0");
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument(); // ends the last line too
    return out;
}

} // namespace trasvelo::temario
