#include "banks/moodle_xml_questions.h"

#include "topics/field_text.h"

#include <QXmlStreamWriter>

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace trasvelo::banks {
namespace {

// Elements nested deeper than this are no Moodle XML (whose questions are some six deep).
constexpr int MaxDepth = 64;

// The most text a file may give, its entities expanded: the smaller of this and
// ExpansionFactor times its size. A bank's text is never longer than its file; an entity
// that expands to much more is an attack on the memory.
constexpr qint64 MaxText = 64 * 1024 * 1024;
constexpr qint64 ExpansionFactor = 200;

// The most attributes the document type may give defaults to (<!ATTLIST>): libxml2 adds
// them to every element of their name, and checks each pair of an element's attributes.
// A bank of the platform has no document type at all.
constexpr int MostDefaultAttributes = 16;

// Where XML markup ends that is passed over whole: a comment, a CDATA section, a processing
// instruction, or a declaration (a document type with its internal subset, whose entity
// values and comments may hold any sign). -1 when it never ends.
qsizetype markupEnd(QByteArrayView d, qsizetype at) {
    auto after = [&](const char* end, qsizetype from) {
        const qsizetype k = d.indexOf(QByteArrayView(end), from);
        return k < 0 ? -1 : k + qsizetype(std::strlen(end));
    };
    const QByteArrayView rest = d.sliced(at);
    if (rest.startsWith("<!--"))
        return after("-->", at + 4);
    if (rest.startsWith("<![CDATA["))
        return after("]]>", at + 9);
    if (rest.startsWith("<?"))
        return after("?>", at + 2);
    int depth = 0; // inside the internal subset's brackets
    for (qsizetype k = at + 2; k < d.size();) {
        const char c = d[k];
        if (depth > 0 && d.sliced(k).startsWith("<!--")) {
            k = after("-->", k + 4);
        } else if (depth > 0 && d.sliced(k).startsWith("<?")) {
            k = after("?>", k + 2);
        } else if (c == '"' || c == '\'') {
            const qsizetype close = d.indexOf(c, k + 1);
            k = close < 0 ? -1 : close + 1;
        } else if (c == '>' && depth == 0) {
            return k + 1;
        } else {
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            ++k;
        }
        if (k < 0)
            return -1;
    }
    return -1;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An element with more than MostAttributes attributes, and its line; none when line is 0.
struct CrowdedElement {
    int line = 0;
    QString name;
};

// The first start tag of XML in UTF-8 with more than MostAttributes attributes, found
// before libxml2 reads it: its check of each pair of an element's attributes would take
// hours for a million of them (10,000 take 0.02 s, 80,000 1.1 s). Comments, CDATA sections,
// processing instructions and declarations are passed over.
CrowdedElement firstCrowdedElement(QByteArrayView d) {
    for (qsizetype at = d.indexOf('<'); at >= 0 && at + 1 < d.size(); at = d.indexOf('<', at)) {
        const char next = d[at + 1];
        if (next == '!' || next == '?') {
            at = markupEnd(d, at);
            if (at < 0)
                break;
            continue;
        }
        qsizetype k = at + 1;
        const qsizetype nameStart = k;
        while (k < d.size() && !isXmlSpace(d[k]) && d[k] != '>' && d[k] != '/')
            ++k;
        const qsizetype nameEnd = k;
        int attributes = 0;
        if (next != '/') {
            // Attributes, each a name, "=" and a quoted value; a ">" inside a value is text.
            for (;;) {
                while (k < d.size() && isXmlSpace(d[k]))
                    ++k;
                if (k >= d.size() || d[k] == '>' || d[k] == '/' || d[k] == '<')
                    break;
                ++attributes;
                while (k < d.size() && !isXmlSpace(d[k]) && d[k] != '=' && d[k] != '>' &&
                       d[k] != '<')
                    ++k;
                while (k < d.size() && isXmlSpace(d[k]))
                    ++k;
                if (k >= d.size() || d[k] != '=')
                    continue;
                ++k;
                while (k < d.size() && isXmlSpace(d[k]))
                    ++k;
                if (k < d.size() && (d[k] == '"' || d[k] == '\'')) {
                    const qsizetype close = d.indexOf(d[k], k + 1);
                    k = close < 0 ? d.size() : close + 1;
                } else {
                    while (k < d.size() && !isXmlSpace(d[k]) && d[k] != '>' && d[k] != '<')
                        ++k;
                }
            }
        }
        if (attributes > MostAttributes) {
            int line = 1;
            for (qsizetype i = 0; i < at; ++i)
                line += d[i] == '\n' || (d[i] == '\r' && !(i + 1 < d.size() && d[i + 1] == '\n'));
            return {line, QString::fromUtf8(d.sliced(nameStart, nameEnd - nameStart))};
        }
        at = qMax(k, at + 1);
    }
    return {};
}

// The bytes in the encoding the parser reads them in, as UTF-8 (a document type before an
// encoding declaration aside, which holds no element): through libxml2's own converter, so
// that the markup found is the markup it will read. As far as the bytes convert; nothing
// when the converter cannot be had.
std::optional<QByteArray> asUtf8(const QByteArray& bytes, const char* encoding) {
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding);
    if (!handler)
        return std::nullopt;
    QByteArray utf8;
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    constexpr qsizetype Piece = 1 << 20;
    for (qsizetype at = 0; in && out && at < bytes.size();) {
        const qsizetype n = qMin(Piece, bytes.size() - at);
        xmlBufferAdd(in, reinterpret_cast<const xmlChar*>(bytes.constData() + at), int(n));
        at += n;
        int status = 0;
        while (xmlBufferLength(in) > 0 && status != -2) {
            const int before = xmlBufferLength(in);
            status = xmlCharEncInFunc(handler, out, in);
            appendGrowing(utf8, QByteArrayView(reinterpret_cast<const char*>(xmlBufferContent(out)),
                                               xmlBufferLength(out)));
            xmlBufferEmpty(out);
            if (xmlBufferLength(in) == before)
                break; // the end of a character left for the next piece
        }
        if (status == -2)
            break; // the parser stops at the same place
    }
    xmlBufferFree(in);
    xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    return utf8;
}

// An element of a question, as far as the question goes.
struct Element {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    bool keepsText = false; // an element whose text is read: the others' is not kept
    QByteArray text;        // the characters directly inside it, in UTF-8
    int line = 0;
    std::vector<std::unique_ptr<Element>> children;

    const Element* child(QLatin1String n) const {
        for (const auto& c : children) {
            if (c->name == n)
                return c.get();
        }
        return nullptr;
    }
    QString attribute(QLatin1String n) const {
        for (const auto& a : attributes) {
            if (a.first == n)
                return a.second;
        }
        return {};
    }
};

// The spaces the platform trims around every text: space, tab, line breaks, the zero and
// the vertical tab.
bool isTrimmed(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QChar(0) || c == QLatin1Char('\v');
}

QString platformTrimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return start == 0 && end == text.size() ? text : text.mid(start, end - start);
}

// The text of the <text> child of an element ("" when it has none), trimmed as the
// platform trims it.
QString textOf(const Element* e) {
    const Element* t = e ? e->child(QLatin1String("text")) : nullptr;
    return t ? platformTrimmed(QString::fromUtf8(t->text)) : QString();
}

bool blankText(const Element* e) {
    return textOf(e).trimmed().isEmpty();
}

bool near(double value, double target) {
    return std::abs(value - target) < 1e-6;
}

class XmlReader {
  public:
    explicit XmlReader(Bank& bank) : bank_(bank) {}

    // Reads a <question>; false when the bank holds all the questions it may already.
    bool question(const Element& q) {
        const QString type = q.attribute(QLatin1String("type"));
        if (type == QLatin1String("category")) {
            category_ = textOf(q.child(QLatin1String("category"))).trimmed();
            categoryLine_ = q.line;
            bank_.categories.append({category_, q.line});
            return true;
        }
        if (bank_.questions.size() >= MaxBankQuestions)
            return false;
        if (type.isEmpty()) {
            problem(q.line, QStringLiteral("a <question> le falta su atributo type"));
            return true;
        }
        BankQuestion b;
        b.line = q.line;
        b.category = category_;
        b.categoryLine = categoryLine_;
        b.name = textOf(q.child(QLatin1String("name"))).trimmed();
        if (!b.name.isEmpty())
            b.extras.names = 1;
        // The question's text is HTML unless it says otherwise, and an answer takes the
        // question's format unless it says its own, as the platform reads them.
        const Element* text = q.child(QLatin1String("questiontext"));
        const TextFormat questionFormat = formatOf(text, TextFormat::Html);
        b.question = bankText(text, q.line, questionFormat);
        if (type != QLatin1String("multichoice")) {
            b.otherKind = otherKind(type);
            bank_.questions.append(std::move(b));
            return true;
        }
        const Element* singleElement = q.child(QLatin1String("single"));
        const QString single = singleElement ? QString::fromUtf8(singleElement->text.trimmed())
                                             : QStringLiteral("true");
        b.single = single != QLatin1String("false") && single != QLatin1String("0");
        for (const auto& c : q.children) {
            if (c->name == QLatin1String("answer")) {
                BankAnswer answer;
                const QString fraction = c->attribute(QLatin1String("fraction")).trimmed();
                bool ok = true;
                answer.fraction = fraction.isEmpty() ? 0 : fraction.toDouble(&ok);
                if (!ok)
                    problem(c->line, QStringLiteral("la fracción «%1» de una respuesta no es un "
                                                    "número")
                                         .arg(fraction));
                answer.text = bankText(c.get(), c->line, formatOf(c.get(), questionFormat));
                if (const Element* feedback = c->child(QLatin1String("feedback"));
                    !blankText(feedback))
                    answer.feedback =
                        bankText(feedback, feedback->line, formatOf(feedback, questionFormat));
                if (!answer.text.text.trimmed().isEmpty() || !answer.text.unshowable.isEmpty() ||
                    !answer.text.problem.isEmpty())
                    b.answers.append(answer);
                else if (!answer.feedback.text.isEmpty())
                    ++b.extras.feedback; // a blank answer is none, and its feedback is dropped
            } else if (c->name == QLatin1String("generalfeedback")) {
                if (!blankText(c.get()))
                    b.generalFeedback =
                        bankText(c.get(), c->line, formatOf(c.get(), questionFormat));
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
                // The platform writes a penalty of a third and a grade of 1 on every
                // question: only other values are the teacher's and worth a word.
                const double penalty = c->text.trimmed().toDouble();
                b.extras.penalties += penalty != 0 && !near(penalty, 1.0 / 3.0) ? 1 : 0;
            } else if (c->name == QLatin1String("defaultgrade")) {
                b.extras.grades += near(c->text.trimmed().toDouble(), 1.0) ? 0 : 1;
            }
        }
        bank_.questions.append(std::move(b));
        return true;
    }

    void problem(int line, const QString& text) {
        keepProblem(bank_.problems, bank_.problemsNotKept, LineNote{line, text});
    }

  private:
    // The format an element's attribute names, `fallback` when it names none; a name it
    // does not know is a problem.
    TextFormat formatOf(const Element* e, TextFormat fallback) {
        if (!e)
            return fallback;
        const QString formatName = e->attribute(QLatin1String("format"));
        if (formatName.isEmpty())
            return fallback;
        if (formatName == QLatin1String("html"))
            return TextFormat::Html;
        if (formatName == QLatin1String("plain_text"))
            return TextFormat::Plain;
        if (formatName == QLatin1String("markdown"))
            return TextFormat::Markdown;
        if (formatName == QLatin1String("moodle_auto_format"))
            return TextFormat::Moodle;
        problem(e->line, QStringLiteral("formato de texto desconocido «%1» (se leen html, "
                                        "plain_text, moodle_auto_format y markdown)")
                             .arg(formatName));
        return fallback;
    }

    // The plain text of an element holding a <text> in a format; a question without one has
    // an empty text.
    BankText bankText(const Element* e, int fallbackLine, TextFormat format) {
        if (!e)
            return {QString(), fallbackLine, {}, {}, {}};
        const Element* t = e->child(QLatin1String("text"));
        if (t && !t->children.empty())
            problem(t->line, QStringLiteral("<text> lleva elementos dentro; su HTML va escapado "
                                            "(&lt;p&gt;) o en una sección CDATA"));
        const PlainText plain = plainTextOf(textOf(e), format);
        return {plain.text, e->line, plain.unshowable, plain.notice, plain.problem};
    }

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

QString undeclaredEntity(const QString& name) {
    return QStringLiteral("la entidad «&%1;» no está definida en el archivo (en XML, el HTML de "
                          "un texto va escapado, &amp;%1;, o en una sección CDATA)")
        .arg(name);
}

// Why libxml2 stopped, in Spanish.
QString xmlProblem(const xmlError* e) {
    const QString str1 = e->str1 ? QString::fromUtf8(e->str1) : QString();
    const QString str2 = e->str2 ? QString::fromUtf8(e->str2) : QString();
    const QString notWellFormed = QStringLiteral("el XML no está bien formado: %1");
    switch (e->code) {
    case XML_ERR_DOCUMENT_EMPTY:
        return QStringLiteral("el archivo no tiene ningún elemento");
    case XML_ERR_DOCUMENT_END:
        return notWellFormed.arg(QStringLiteral("hay algo más tras el final de <quiz>"));
    case XML_ERR_INVALID_CHAR:
        if (e->message && std::strstr(e->message, "UTF-8"))
            return QStringLiteral("esta línea no es UTF-8 válido, y el archivo no declara otra "
                                  "codificación (encoding=\"…\" en <?xml …?>)");
        return notWellFormed.arg(QStringLiteral("tiene un carácter que XML no admite"));
    case XML_ERR_INVALID_HEX_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_CHARREF:
        return notWellFormed.arg(QStringLiteral("una referencia a un carácter (&#…;) no vale"));
    case XML_ERR_UNKNOWN_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
        return QStringLiteral("la codificación que declara el archivo%1 no se conoce")
            .arg(str1.isEmpty() ? QString() : QStringLiteral(", «%1»,").arg(str1));
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return undeclaredEntity(str1);
    case XML_ERR_ENTITY_LOOP:
        return QStringLiteral("una entidad se contiene a sí misma, o crece sin fin");
    case XML_ERR_LT_IN_ATTRIBUTE:
        return notWellFormed.arg(QStringLiteral("un «<» en el valor de un atributo (escríbalo "
                                                "&lt;)"));
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_LITERAL_NOT_STARTED:
    case XML_ERR_LITERAL_NOT_FINISHED:
    case XML_ERR_EQUAL_REQUIRED:
        return notWellFormed.arg(QStringLiteral("un atributo mal escrito (su valor va tras «=» y "
                                                "entre comillas)"));
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return notWellFormed.arg(QStringLiteral("un atributo repetido en el mismo elemento"));
    case XML_ERR_COMMENT_NOT_FINISHED:
        return notWellFormed.arg(QStringLiteral("un comentario «<!--» sin su «-->»"));
    case XML_ERR_HYPHEN_IN_COMMENT:
        return notWellFormed.arg(QStringLiteral("«--» dentro de un comentario"));
    case XML_ERR_CDATA_NOT_FINISHED:
        return notWellFormed.arg(QStringLiteral("una sección «<![CDATA[» sin su «]]>»"));
    case XML_ERR_MISPLACED_CDATA_END:
        return notWellFormed.arg(QStringLiteral("«]]>» fuera de una sección CDATA"));
    case XML_ERR_RESERVED_XML_NAME:
        return notWellFormed.arg(QStringLiteral("la declaración <?xml …?> va solo al principio "
                                                "del archivo"));
    case XML_ERR_NAME_REQUIRED:
        return notWellFormed.arg(QStringLiteral("un «<» que no abre ningún elemento (en el "
                                                "texto se escribe &lt;)"));
    case XML_ERR_GT_REQUIRED:
    case XML_ERR_LTSLASH_REQUIRED:
        return notWellFormed.arg(QStringLiteral("una etiqueta sin su «>»"));
    case XML_ERR_TAG_NAME_MISMATCH:
        return notWellFormed.arg(QStringLiteral("</%1> cierra un elemento, pero el abierto es "
                                                "<%2>")
                                     .arg(str2, str1));
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_NOT_WELL_BALANCED:
        return QStringLiteral("el archivo acaba antes de cerrar sus elementos");
    case XML_ERR_ENTITYREF_NO_NAME:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        return notWellFormed.arg(QStringLiteral("un «&» que no empieza ninguna referencia (en el "
                                                "texto se escribe &amp;)"));
    case XML_ERR_NO_MEMORY:
        return QStringLiteral("no hay memoria para leer el archivo");
    default:
        return notWellFormed.arg(QStringLiteral("no se puede leer más allá de este punto (error "
                                                "%1 del lector de XML)")
                                     .arg(e->code));
    }
}

// Reads a bank's XML with libxml2's SAX parser, without a document tree: each <question>
// is gathered as a small tree of its own and handed to the XmlReader when it closes.
// Entities: those the file defines for itself are expanded; one defined outside it (SYSTEM
// or PUBLIC), or not defined at all, stops the reading, and nothing outside the file is
// ever read. The text given, entities expanded, is counted as it comes, and the reading
// stops past the limit.
class SaxReader {
  public:
    SaxReader(Bank& bank, XmlReader& reader, qint64 inputSize)
        : bank_(bank), reader_(reader),
          limit_(qMin(MaxText, qMax<qint64>(inputSize, 1) * ExpansionFactor)) {}

    void read(const QByteArray& bytes) {
        if (bytes.size() > INT_MAX) {
            problemAt(1, QStringLiteral("el archivo es demasiado grande"));
            return;
        }
        ctxt_ = xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
        if (!ctxt_) {
            problemAt(1, QStringLiteral("el archivo no tiene ningún elemento"));
            return;
        }
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        xmlSAXVersion(&sax, 2);
        sax.startElementNs = onStart;
        sax.endElementNs = onEnd;
        sax.characters = onText;
        sax.cdataBlock = onText;
        sax.ignorableWhitespace = onText;
        sax.reference = onReference;
        sax.entityDecl = onEntityDecl;
        sax.startDocument = onStartDocument;
        sax.attributeDecl = onAttributeDecl;
        sax.unparsedEntityDecl = onUnparsedEntityDecl;
        sax.resolveEntity = onResolveEntity;
        sax.externalSubset = nullptr; // an external DTD is never read
        sax.serror = onError;
        sax.error = nullptr;
        sax.warning = nullptr;
        sax.fatalError = nullptr;
        std::memcpy(ctxt_->sax, &sax, sizeof sax);
        ctxt_->_private = this;
        bytes_ = &bytes;
        xmlCtxtUseOptions(ctxt_, XML_PARSE_NONET);
        xmlParseDocument(ctxt_);
        if (!stopped_ && !rootSeen_)
            problemAt(line(), QStringLiteral("el archivo no tiene ningún elemento"));
        if (ctxt_->myDoc)
            xmlFreeDoc(ctxt_->myDoc);
        xmlFreeParserCtxt(ctxt_);
    }

  private:
    // Where the main file is being read (inside an entity's text too).
    int line() const {
        const xmlParserInputPtr input = ctxt_->inputNr > 0 ? ctxt_->inputTab[0] : ctxt_->input;
        return input ? qMax(1, input->line) : 1;
    }

    void problemAt(int at, const QString& text) {
        if (stopped_)
            return;
        bank_.problems.append({at, text});
        stopped_ = true;
        if (ctxt_)
            xmlStopParser(ctxt_);
    }

    static SaxReader* of(void* ctx) {
        return static_cast<SaxReader*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    }

    static void onStart(void* ctx, const xmlChar* localName, const xmlChar*, const xmlChar*, int,
                        const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
        SaxReader* r = of(ctx);
        if (r->stopped_)
            return;
        ++r->depth_;
        const int line = r->line();
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(localName));
        if (!r->rootSeen_) {
            r->rootSeen_ = true;
            if (name != QLatin1String("quiz"))
                r->problemAt(line, QStringLiteral("la raíz es <%1> y la de un banco Moodle XML "
                                                  "es <quiz>")
                                       .arg(name));
            return;
        }
        if (r->depth_ > MaxDepth) {
            r->problemAt(
                line, QStringLiteral("los elementos se anidan a más de %1 niveles").arg(MaxDepth));
            return;
        }
        if (!r->question_ && !(r->depth_ == 2 && name == QLatin1String("question")))
            return;
        auto e = std::make_unique<Element>();
        e->name = name;
        e->line = line;
        // Only these elements' texts are read; a picture's base64 in <file>, say, is not kept.
        e->keepsText = name == QLatin1String("text") || name == QLatin1String("single") ||
                       name == QLatin1String("penalty") || name == QLatin1String("defaultgrade");
        // Only the attributes the reader reads are kept.
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar* const* a = attributes + 5 * i;
            const auto* attribute = reinterpret_cast<const char*>(a[0]);
            if (std::strcmp(attribute, "type") != 0 && std::strcmp(attribute, "fraction") != 0 &&
                std::strcmp(attribute, "format") != 0)
                continue;
            const auto* value = reinterpret_cast<const char*>(a[3]);
            const auto* end = reinterpret_cast<const char*>(a[4]);
            e->attributes.emplace_back(QString::fromUtf8(attribute),
                                       QString::fromUtf8(value, end - value));
        }
        Element* raw = e.get();
        if (!r->question_)
            r->question_ = std::move(e);
        else
            r->open_.back()->children.push_back(std::move(e));
        r->open_.push_back(raw);
    }

    static void onEnd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        SaxReader* r = of(ctx);
        if (r->stopped_)
            return;
        --r->depth_;
        if (r->open_.empty())
            return;
        r->open_.pop_back();
        if (r->open_.empty()) {
            if (!r->reader_.question(*r->question_))
                r->problemAt(r->question_->line, tooManyQuestions());
            r->question_.reset();
        }
    }

    static void onText(void* ctx, const xmlChar* text, int length) {
        SaxReader* r = of(ctx);
        if (r->stopped_)
            return;
        r->textSize_ += length;
        if (r->textSize_ > r->limit_) {
            r->problemAt(r->line(), QStringLiteral("el archivo da más de %1 MiB de texto con sus "
                                                   "entidades, y se deja de leer (caben %2 veces "
                                                   "su tamaño, hasta 64 MiB)")
                                        .arg(QString::number(r->limit_ / (1024 * 1024)),
                                             QString::number(ExpansionFactor)));
            return;
        }
        if (!r->open_.empty() && r->open_.back()->keepsText)
            appendGrowing(r->open_.back()->text,
                          QByteArrayView(reinterpret_cast<const char*>(text), length));
    }

    // An entity reference left as it is: one that the file does not define.
    static void onReference(void* ctx, const xmlChar* name) {
        SaxReader* r = of(ctx);
        const xmlEntityPtr entity =
            r->ctxt_->myDoc ? xmlGetDocEntity(r->ctxt_->myDoc, name) : nullptr;
        if (entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY)
            return; // its text was given already
        r->problemAt(r->line(),
                     undeclaredEntity(QString::fromUtf8(reinterpret_cast<const char*>(name))));
    }

    static void onEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId,
                             const xmlChar* systemId, xmlChar* content) {
        SaxReader* r = of(ctx);
        if (type != XML_INTERNAL_GENERAL_ENTITY && type != XML_INTERNAL_PARAMETER_ENTITY) {
            r->problemAt(r->line(), externalEntity(name, systemId ? systemId : publicId));
            return;
        }
        // The elements of an entity's text are read where it is used.
        if (content) {
            if (const CrowdedElement crowded =
                    firstCrowdedElement(reinterpret_cast<const char*>(content));
                crowded.line > 0) {
                r->problemAt(r->line(), crowdedElement(crowded.name));
                return;
            }
        }
        xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
    }

    // Once the encoding is settled, and before any element is read, the elements are looked
    // at for their number of attributes, in the characters the parser will read.
    static void onStartDocument(void* ctx) {
        xmlSAX2StartDocument(ctx);
        SaxReader* r = of(ctx);
        const xmlParserInputPtr input = r->ctxt_->input;
        const xmlCharEncodingHandlerPtr encoder =
            input && input->buf ? input->buf->encoder : nullptr;
        const std::optional<QByteArray> converted =
            encoder ? asUtf8(*r->bytes_, encoder->name) : std::nullopt;
        if (encoder && !converted) {
            r->problemAt(1, QStringLiteral("la codificación «%1» no se puede leer")
                                .arg(QString::fromUtf8(encoder->name)));
            return;
        }
        const CrowdedElement crowded = firstCrowdedElement(converted ? QByteArrayView(*converted)
                                                                     : QByteArrayView(*r->bytes_));
        if (crowded.line > 0)
            r->problemAt(crowded.line, crowdedElement(crowded.name));
    }

    static void onAttributeDecl(void* ctx, const xmlChar* element, const xmlChar* name, int type,
                                int def, const xmlChar* defaultValue, xmlEnumerationPtr tree) {
        SaxReader* r = of(ctx);
        if (defaultValue && def != XML_ATTRIBUTE_IMPLIED && def != XML_ATTRIBUTE_REQUIRED &&
            ++r->defaultAttributes_ > MostDefaultAttributes)
            r->problemAt(r->line(),
                         QStringLiteral("el tipo de documento da un valor por omisión a más de %1 "
                                        "atributos (<!ATTLIST …>), que se añadirían a cada "
                                        "elemento, y se deja de leer")
                             .arg(MostDefaultAttributes));
        xmlSAX2AttributeDecl(ctx, element, name, type, def, defaultValue, tree);
    }

    static QString crowdedElement(const QString& name) {
        return QStringLiteral("el elemento <%1> tiene más de %2 atributos, y se deja de leer")
            .arg(name, QString::number(MostAttributes));
    }

    static void onUnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar* publicId,
                                     const xmlChar* systemId, const xmlChar*) {
        SaxReader* r = of(ctx);
        r->problemAt(r->line(), externalEntity(name, systemId ? systemId : publicId));
    }

    // Nothing outside the file is read.
    static xmlParserInputPtr onResolveEntity(void*, const xmlChar*, const xmlChar*) {
        return nullptr;
    }

    static void onError(void* ctx, xmlErrorPtr error) {
        if (!ctx || !error)
            return;
        SaxReader* r = of(ctx);
        // Warnings, namespaces and the like do not keep a bank from being read; an entity
        // not defined is said by onReference, where the text would go.
        if (error->code == XML_ERR_USER_STOP || error->domain == XML_FROM_NAMESPACE ||
            error->code == XML_WAR_UNDECLARED_ENTITY || error->level < XML_ERR_FATAL)
            return;
        r->problemAt(error->line > 0 ? error->line : r->line(), xmlProblem(error));
    }

    static QString externalEntity(const xmlChar* name, const xmlChar* where) {
        return QStringLiteral("la entidad «%1» se define fuera del archivo (%2), y nada de fuera "
                              "se lee: escriba su texto en el archivo")
            .arg(QString::fromUtf8(reinterpret_cast<const char*>(name)),
                 where ? quoted(QString::fromUtf8(reinterpret_cast<const char*>(where)), 60)
                       : QStringLiteral("sin ruta"));
    }

    Bank& bank_;
    XmlReader& reader_;
    xmlParserCtxtPtr ctxt_ = nullptr;
    qint64 limit_;
    qint64 textSize_ = 0;
    const QByteArray* bytes_ = nullptr;
    int defaultAttributes_ = 0;
    bool stopped_ = false;
    bool rootSeen_ = false;
    int depth_ = 0;
    // The question being read, with its open elements; nothing is kept outside questions.
    std::unique_ptr<Element> question_;
    std::vector<Element*> open_;
};

// Nothing outside a file is ever read: whatever libxml2 would load is refused.
xmlParserInputPtr noExternalLoad(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

} // namespace

Bank readMoodleXml(const QByteArray& bytes) {
    static const bool initialised = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(noExternalLoad);
        return true;
    }();
    Q_UNUSED(initialised);
    Bank bank;
    XmlReader reader(bank);
    SaxReader sax(bank, reader, bytes.size());
    sax.read(bytes);
    return bank;
}

bool looksLikeMoodleXml(const QByteArray& bytes) {
    // UTF-16, as some editors save XML: its byte-order mark, then "<".
    if (bytes.startsWith(QByteArrayView("\xFF\xFE<\0", 4)) ||
        bytes.startsWith(QByteArrayView("\xFE\xFF\0<", 4)))
        return true;
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    auto skipSpaces = [&] {
        while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' ||
                                    bytes.at(i) == '\r' || bytes.at(i) == '\n'))
            ++i;
    };
    skipSpaces();
    if (bytes.mid(i, 5) == "<?xml")
        return true;
    // Comments, processing instructions and a document type before the first element.
    for (;;) {
        skipSpaces();
        if (bytes.mid(i, 4) == "<!--") {
            const qsizetype end = bytes.indexOf("-->", i + 4);
            if (end < 0)
                return false;
            i = end + 3;
        } else if (bytes.mid(i, 2) == "<?") {
            const qsizetype end = bytes.indexOf("?>", i + 2);
            if (end < 0)
                return false;
            i = end + 2;
        } else if (bytes.mid(i, 9) == "<!DOCTYPE") {
            const qsizetype bracket = bytes.indexOf('[', i);
            const qsizetype close = bytes.indexOf('>', i);
            if (close < 0)
                return false;
            i = bracket >= 0 && bracket < close ? bytes.indexOf("]>", bracket) : close;
            if (i < 0)
                return false;
            i = bytes.at(i) == ']' ? i + 2 : i + 1;
        } else {
            break;
        }
    }
    if (bytes.mid(i, 5) != "<quiz")
        return false;
    const qsizetype after = i + 5;
    return after >= bytes.size() || bytes.at(after) == '>' || bytes.at(after) == '/' ||
           bytes.at(after) == ' ' || bytes.at(after) == '\t' || bytes.at(after) == '\r' ||
           bytes.at(after) == '\n';
}

QString nameFromText(const QString& question) {
    const QString firstLine =
        question.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0);
    const QStringList words = firstLine.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    constexpr int Longest = 50;
    QString name;
    for (const QString& w : words) {
        const qsizetype length = name.size() + (name.isEmpty() ? 0 : 1) + w.size();
        if (length > Longest)
            break;
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += w;
    }
    if (name.isEmpty())
        name = firstLine.simplified().left(Longest);
    return name;
}

QByteArray writeMoodleXml(const QList<TopicTexts>& questions, const QStringList& explanations) {
    QByteArray out;
    out.reserve(questions.size() * 1024);
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("quiz"));
    auto lf = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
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
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const TopicTexts& q = questions.at(i);
        w.writeStartElement(QStringLiteral("question"));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        textElement(QStringLiteral("name"), nameFromText(q[0]), nullptr);
        textElement(QStringLiteral("questiontext"), q[0], nullptr);
        if (const QString explanation = explanations.value(i); !explanation.isEmpty())
            textElement(QStringLiteral("generalfeedback"), explanation, nullptr);
        w.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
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

} // namespace trasvelo::banks
