#include "banks/html_text.h"

#include "topics/field_text.h"

#include <QList>

#include <climits>
#include <cmark.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <new>

namespace trasvelo::banks {
namespace {

const QString Image = QStringLiteral("una imagen");
const QString Media = QStringLiteral("un vídeo o un sonido");
const QString Formula = QStringLiteral("una fórmula");

bool oneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (std::strcmp(name, n) == 0)
            return true;
    }
    return false;
}

// Elements that begin and end a line of their own.
bool isBlock(const char* name) {
    return oneOf(name, {"p",        "div",        "h1",         "h2",      "h3",      "h4",
                        "h5",       "h6",         "li",         "dt",      "dd",      "tr",
                        "pre",      "blockquote", "ul",         "ol",      "dl",      "table",
                        "address",  "article",    "section",    "header",  "footer",  "nav",
                        "aside",    "figure",     "figcaption", "hr",      "center",  "form",
                        "fieldset", "legend",     "main",       "caption", "details", "summary",
                        "thead",    "tbody",      "tfoot",      "body",    "html",    "listing",
                        "xmp",      "plaintext",  "menu",       "dir"});
}

// Elements whose contents are not text a reader sees.
bool isHidden(const char* name) {
    return oneOf(name, {"script", "style", "head", "title", "template", "noscript"});
}

bool keepsSpaces(const char* name) {
    return oneOf(name, {"pre", "listing", "xmp", "plaintext", "textarea"});
}

QString unshowableElement(const char* name) {
    if (oneOf(name, {"img", "image", "svg", "picture", "canvas", "area", "map"}))
        return Image;
    if (oneOf(name, {"video", "audio", "source", "track", "object", "embed", "iframe", "frame",
                     "frameset", "applet", "bgsound"}))
        return Media;
    if (oneOf(name, {"math"}))
        return Formula;
    return {};
}

// Elements of HTML5 and of inline SVG and MathML that libxml2's HTML parser (of HTML 4)
// does not list, but reads as elements all the same.
bool isNewerElement(const QByteArray& name) {
    static const char* const names[] = {
        "article",  "aside",    "audio",      "bdi",    "canvas",  "data",   "datalist",
        "details",  "dialog",   "figcaption", "figure", "footer",  "header", "image",
        "main",     "mark",     "math",       "meter",  "nav",     "output", "picture",
        "progress", "rp",       "rt",         "ruby",   "section", "source", "summary",
        "svg",      "template", "time",       "track",  "video",   "wbr",    "lang"};
    for (const char* n : names) {
        if (name == n)
            return true;
    }
    return false;
}

bool isKnownElement(const QByteArray& name) {
    return htmlTagLookup(reinterpret_cast<const xmlChar*>(name.constData())) ||
           isNewerElement(name);
}

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Where the tag that begins at `at` (a "<") ends, just after its ">"; -1 when another "<"
// comes first, or the text ends. A ">" or "<" inside a quoted attribute value does not
// count. (A browser reads "<b y b<c" as one tag up to a ">" however far, hiding the text
// between; here such a "<" is text, never a cut.)
qsizetype tagEnd(const QString& html, qsizetype at) {
    for (qsizetype i = at + 1; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('>'))
            return i + 1;
        if (c == QLatin1Char('<'))
            return -1;
        if (c != QLatin1Char('"') && c != QLatin1Char('\''))
            continue;
        // A quote opens a value only after "=" (and spaces).
        qsizetype j = i - 1;
        while (j > at && (html.at(j) == QLatin1Char(' ') || html.at(j) == QLatin1Char('\t') ||
                          html.at(j) == QLatin1Char('\n') || html.at(j) == QLatin1Char('\r')))
            --j;
        if (html.at(j) != QLatin1Char('='))
            continue;
        const qsizetype close = html.indexOf(c, i + 1);
        if (close < 0)
            return -1;
        i = close;
    }
    return -1;
}

// Where the markup that begins at `at` (a "<") ends, when the parser reads it as markup: an
// element it knows, a comment, a declaration or a processing instruction, each closed. -1
// when the "<" is the sign itself. `lastCommentEnd` is where the text's last "-->" is.
qsizetype markupEnd(const QString& html, qsizetype at, qsizetype lastCommentEnd) {
    const QStringView rest = QStringView(html).mid(at);
    if (rest.startsWith(QLatin1String("<!--"))) {
        if (lastCommentEnd < at + 4)
            return -1;
        return html.indexOf(QLatin1String("-->"), at + 4) + 3;
    }
    if (rest.startsWith(QLatin1String("<!")) || rest.startsWith(QLatin1String("<?")))
        return tagEnd(html, at);
    qsizetype i = at + 1;
    if (i < html.size() && html.at(i) == QLatin1Char('/'))
        ++i;
    const qsizetype nameStart = i;
    if (i >= html.size() || !isAsciiLetter(html.at(i)))
        return -1;
    while (i < html.size() && (isAsciiLetter(html.at(i)) || html.at(i).isDigit()) &&
           html.at(i).unicode() < 0x80)
        ++i;
    const QByteArray name = html.mid(nameStart, i - nameStart).toLatin1().toLower();
    return isKnownElement(name) ? tagEnd(html, at) : -1;
}

bool isHtmlSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// The attributes of the tag `tag` ("<b class=x id='y'>"), as the parser reads them: names,
// each with "=" and a value or without.
int attributeCount(QStringView tag) {
    qsizetype k = 1;
    while (k < tag.size() && !isHtmlSpace(tag.at(k)) && tag.at(k) != QLatin1Char('>'))
        ++k; // the element's name
    int count = 0;
    for (;;) {
        while (k < tag.size() && (isHtmlSpace(tag.at(k)) || tag.at(k) == QLatin1Char('/')))
            ++k;
        if (k >= tag.size() || tag.at(k) == QLatin1Char('>'))
            return count;
        ++count;
        while (k < tag.size() && !isHtmlSpace(tag.at(k)) && tag.at(k) != QLatin1Char('=') &&
               tag.at(k) != QLatin1Char('>'))
            ++k;
        while (k < tag.size() && isHtmlSpace(tag.at(k)))
            ++k;
        if (k >= tag.size() || tag.at(k) != QLatin1Char('='))
            continue;
        ++k;
        while (k < tag.size() && isHtmlSpace(tag.at(k)))
            ++k;
        if (k < tag.size() && (tag.at(k) == QLatin1Char('"') || tag.at(k) == QLatin1Char('\''))) {
            const qsizetype close = tag.indexOf(tag.at(k), k + 1);
            k = close < 0 ? tag.size() : close + 1;
        } else {
            while (k < tag.size() && !isHtmlSpace(tag.at(k)) && tag.at(k) != QLatin1Char('>'))
                ++k;
        }
    }
}

// The HTML with every "<" that begins no markup written as "&lt;", so that the parser
// takes it as the sign it is instead of an element that swallows the text after it. Each
// part of the text is looked at about once: markup is passed over whole. The first element
// with more than MostAttributes attributes is named in `crowded`.
QString strayLessThanEscaped(const QString& html, QString& crowded) {
    qsizetype at = html.indexOf(QLatin1Char('<'));
    if (at < 0)
        return html;
    const qsizetype lastCommentEnd = html.lastIndexOf(QLatin1String("-->"));
    QString out;
    out.reserve(html.size() + 16);
    qsizetype copied = 0;
    while (at >= 0) {
        const qsizetype end = markupEnd(html, at, lastCommentEnd);
        if (end > at) {
            const QStringView tag = QStringView(html).mid(at, end - at);
            if (crowded.isEmpty() && at + 1 < html.size() && isAsciiLetter(html.at(at + 1)) &&
                attributeCount(tag) > MostAttributes) {
                qsizetype nameEnd = 1;
                while (nameEnd < tag.size() && !isHtmlSpace(tag.at(nameEnd)) &&
                       tag.at(nameEnd) != QLatin1Char('>') && tag.at(nameEnd) != QLatin1Char('/'))
                    ++nameEnd;
                crowded = tag.mid(1, nameEnd - 1).toString().toLower();
            }
            at = html.indexOf(QLatin1Char('<'), end);
            continue;
        }
        out += QStringView(html).mid(copied, at - copied);
        out += QLatin1String("&lt;");
        copied = at + 1;
        at = html.indexOf(QLatin1Char('<'), at + 1);
    }
    out += QStringView(html).mid(copied);
    return out;
}

// The code page's superscript of a character, or none.
QChar superscriptOf(QChar c) {
    switch (c.unicode()) {
    case u'1':
        return QChar(u'\u00B9');
    case u'2':
        return QChar(u'\u00B2');
    case u'3':
        return QChar(u'\u00B3');
    case u'a':
        return QChar(u'\u00AA');
    case u'o':
        return QChar(u'\u00BA');
    default:
        return QChar();
    }
}

QString textContent(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

QString attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// A link that the platform's media filters show as a player: to a sound or video file, or
// to a video site.
bool isMediaLink(QString href) {
    href = href.trimmed().toLower();
    for (const char* site : {"youtube.com/", "youtu.be/", "vimeo.com/"}) {
        if (href.contains(QLatin1String(site)))
            return true;
    }
    for (const QChar end : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = href.indexOf(end);
        if (at >= 0)
            href.truncate(at);
    }
    for (const char* extension :
         {".mp3", ".mp4", ".m4a", ".m4v", ".ogg",  ".oga", ".ogv",  ".wav",  ".webm", ".avi",
          ".mov", ".flv", ".wmv", ".mpg", ".mpeg", ".aac", ".flac", ".opus", ".mid",  ".midi"}) {
        if (href.endsWith(QLatin1String(extension)))
            return true;
    }
    return false;
}

// Builds the plain text as the elements and texts come, with the line breaks owed kept
// until text follows, so that blocks never leave blank lines of their own.
class PlainWriter {
  public:
    QString out;
    QString unshowable;
    QString notice;
    QString problem;

    void blockBoundary() {
        if (lineHasContent_) {
            ++breaks_;
            lineHasContent_ = false;
        }
        pendingSpace_ = false;
    }

    void lineBreak() {
        ++breaks_;
        lineHasContent_ = false;
        pendingSpace_ = false;
    }

    void text(const QString& s, bool keepSpaces) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            const bool breakChar = c == QLatin1Char('\n') || c == QLatin1Char('\r');
            if (keepSpaces && breakChar) {
                if (c == QLatin1Char('\r') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                lineBreak();
            } else if (!keepSpaces && (breakChar || c == QLatin1Char(' ') ||
                                       c == QLatin1Char('\t') || c == QLatin1Char('\f'))) {
                pendingSpace_ = lineHasContent_;
            } else {
                put(c == QChar::Nbsp ? QChar(QLatin1Char(' ')) : c);
            }
        }
    }

    void put(QChar c) {
        if (!out.isEmpty()) {
            for (; breaks_ > 0; --breaks_)
                out += QStringLiteral("\r\n");
        }
        breaks_ = 0;
        if (pendingSpace_ && lineHasContent_)
            out += QLatin1Char(' ');
        pendingSpace_ = false;
        out += c;
        lineHasContent_ = true;
    }

    void put(const QString& s) {
        for (QChar c : s)
            put(c);
    }

    // Spaces at the end of each line go, and blank lines at the start and the end.
    QString finished() const {
        QStringList lines = out.split(QStringLiteral("\r\n"));
        for (QString& line : lines) {
            qsizetype end = line.size();
            while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
                --end;
            line.truncate(end);
        }
        while (!lines.isEmpty() && lines.first().isEmpty())
            lines.removeFirst();
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines.join(QStringLiteral("\r\n"));
    }

  private:
    int breaks_ = 0;
    bool lineHasContent_ = false;
    bool pendingSpace_ = false;
};

// What the walk keeps of each open element.
struct Open {
    xmlNode* node;
    bool block = false;
    bool keepSpaces = false;
    bool orderedList = false;
    bool list = false;
    int items = 0; // list items met, or cells of a row
};

const char* nameOf(xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

// A variant of the multi-language filter: `<span class="multilang" lang="…">` or
// `<lang lang="…">`.
bool isLanguageVariant(xmlNode* node) {
    if (!node || node->type != XML_ELEMENT_NODE || !node->name)
        return false;
    if (std::strcmp(nameOf(node), "lang") == 0)
        return !attribute(node, "lang").isEmpty();
    if (std::strcmp(nameOf(node), "span") != 0 || attribute(node, "lang").isEmpty())
        return false;
    return attribute(node, "class")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
        .contains(QLatin1String("multilang"), Qt::CaseInsensitive);
}

bool isBlankText(xmlNode* node) {
    return node && node->type == XML_TEXT_NODE &&
           (!node->content ||
            QString::fromUtf8(reinterpret_cast<const char*>(node->content)).trimmed().isEmpty());
}

bool isSpanish(const QString& language) {
    const QString l = language.trimmed().toLower();
    return l == QLatin1String("es") || l.startsWith(QLatin1String("es_")) ||
           l.startsWith(QLatin1String("es-"));
}

// The variants that follow `first` as its siblings (blank text between them), the one kept
// and what a report says of the choice. The others, and the blank text between them, are
// put into `dropped`.
QString chooseLanguage(xmlNode* first, QList<xmlNode*>& dropped) {
    QList<xmlNode*> run;
    for (xmlNode* n = first; n && (isLanguageVariant(n) || isBlankText(n)); n = n->next)
        run.append(n);
    while (isBlankText(run.last()))
        run.removeLast(); // blank text after the last variant is not between them
    QList<xmlNode*> variants;
    QList<xmlNode*> between;
    for (xmlNode* n : run)
        (isLanguageVariant(n) ? variants : between).append(n);
    if (variants.size() < 2)
        return {}; // one language alone is simply the text
    xmlNode* kept = variants.first();
    for (xmlNode* v : variants) {
        if (isSpanish(attribute(v, "lang"))) {
            kept = v;
            break;
        }
    }
    QStringList languages;
    for (xmlNode* v : variants) {
        languages.append(attribute(v, "lang").trimmed());
        if (v != kept)
            dropped.append(v);
    }
    for (xmlNode* b : between) {
        if (b != kept)
            dropped.append(b);
    }
    const QString language = attribute(kept, "lang").trimmed();
    const QString list = languages.join(QStringLiteral(", "));
    return isSpanish(language)
               ? QStringLiteral("tiene el texto en varios idiomas (%1) y se toma el español, "
                                "«%2»")
                     .arg(list, language)
               : QStringLiteral("tiene el texto en varios idiomas (%1), ninguno en español, y se "
                                "toma el primero, «%2»")
                     .arg(list, language);
}

void walk(xmlNode* first, PlainWriter& w) {
    QList<Open> open;
    QList<xmlNode*> dropped; // language variants left out
    int keepSpaces = 0;
    xmlNode* node = first;
    while (node) {
        bool descend = false;
        if (!dropped.isEmpty() && dropped.contains(node)) {
            // another language's variant: not text
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content)
                w.text(QString::fromUtf8(reinterpret_cast<const char*>(node->content)),
                       keepSpaces > 0);
        } else if (node->type == XML_ELEMENT_NODE && node->name) {
            const char* name = nameOf(node);
            const QString unshowable = unshowableElement(name);
            if (!unshowable.isEmpty() && w.unshowable.isEmpty())
                w.unshowable = unshowable;
            if (std::strcmp(name, "a") == 0 && w.unshowable.isEmpty() &&
                isMediaLink(attribute(node, "href")))
                w.unshowable = Media;
            const bool superscript = std::strcmp(name, "sup") == 0;
            if (isLanguageVariant(node) &&
                (node->prev == nullptr || !isLanguageVariant(node->prev)) &&
                !(isBlankText(node->prev) && isLanguageVariant(node->prev->prev))) {
                const QString notice = chooseLanguage(node, dropped);
                if (w.notice.isEmpty())
                    w.notice = notice;
            }
            if (!dropped.isEmpty() && dropped.contains(node)) {
                // left out above
            } else if (std::strcmp(name, "br") == 0) {
                w.lineBreak();
            } else if (superscript || std::strcmp(name, "sub") == 0) {
                // A superscript the code page has a sign for becomes it; any other, and a
                // subscript, would read as another number ("2<sup>10</sup>", "H<sub>2</sub>O").
                const QString content = textContent(node).simplified();
                QString signs;
                for (QChar c : content) {
                    const QChar sign = superscript ? superscriptOf(c) : QChar();
                    if (sign.isNull()) {
                        signs.clear();
                        break;
                    }
                    signs += sign;
                }
                if (!content.isEmpty() && signs.isEmpty()) {
                    if (w.unshowable.isEmpty())
                        w.unshowable = QStringLiteral("%1 %2").arg(
                            superscript ? QStringLiteral("el superíndice")
                                        : QStringLiteral("el subíndice"),
                            quoted(content));
                } else {
                    w.put(signs);
                }
            } else if (!isHidden(name) && unshowable.isEmpty()) {
                Open o{node};
                o.block = isBlock(name);
                o.keepSpaces = keepsSpaces(name);
                o.list = oneOf(name, {"ul", "ol", "menu", "dir"});
                o.orderedList = std::strcmp(name, "ol") == 0;
                if (o.block)
                    w.blockBoundary();
                if (std::strcmp(name, "li") == 0) {
                    for (qsizetype i = open.size() - 1; i >= 0; --i) {
                        if (open[i].list) {
                            ++open[i].items;
                            w.put(open[i].orderedList ? QStringLiteral("%1. ").arg(open[i].items)
                                                      : QStringLiteral("• "));
                            break;
                        }
                    }
                } else if (oneOf(name, {"td", "th"})) {
                    for (qsizetype i = open.size() - 1; i >= 0; --i) {
                        if (std::strcmp(nameOf(open[i].node), "tr") == 0) {
                            if (open[i].items++ > 0)
                                w.put(QChar(QLatin1Char('\t')));
                            break;
                        }
                    }
                }
                if (node->children) {
                    open.append(o);
                    descend = true;
                    if (o.keepSpaces)
                        ++keepSpaces;
                } else if (o.block) {
                    w.blockBoundary();
                }
            }
        }
        if (descend) {
            node = node->children;
            continue;
        }
        // Next: the sibling, or the sibling of the nearest open element that has one.
        while (node && !node->next && !open.isEmpty() && node->parent == open.last().node) {
            const Open o = open.takeLast();
            if (o.block)
                w.blockBoundary();
            if (o.keepSpaces)
                --keepSpaces;
            node = o.node;
        }
        node = node ? node->next : nullptr;
    }
}

} // namespace

namespace {

// Whether a text holds no markup, no reference and no character the parser would drop or
// read otherwise (control characters, a byte-order mark, a surrogate without its pair):
// then the parser would give one text node of it, and it is made plain without the parser,
// some hundred times faster.
bool withoutMarkup(const QString& html) {
    for (qsizetype i = 0; i < html.size(); ++i) {
        const char16_t c = html.at(i).unicode();
        if (c == u'<' || c == u'&' ||
            (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f'))
            return false;
        if ((c >= 0x7F && c < 0xA0) || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c) && i + 1 < html.size() &&
            QChar::isLowSurrogate(html.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return false;
    }
    return true;
}

// Why the parser stopped before the end of a text.
QString nestedTooDeep() {
    // The parser's limit counts the document's <html> and <body> too.
    return QStringLiteral("anida más de %1 elementos HTML uno dentro de otro, y no se puede leer "
                          "entero")
        .arg(xmlParserMaxDepth - 1);
}

QString tooLong() {
    return QStringLiteral("tiene más de 10 MB de texto seguido, y no se puede leer entero");
}

PlainText finish(const PlainWriter& w) {
    PlainText result;
    result.text = w.finished();
    result.unshowable = w.unshowable;
    result.notice = w.notice;
    result.problem = w.problem;
    if (result.unshowable.isEmpty() && !formulaIn(result.text).isEmpty())
        result.unshowable = Formula;
    return result;
}

} // namespace

PlainText htmlToPlainText(const QString& html) {
    if (!withoutMarkup(html))
        return parsedHtmlToPlainText(html);
    PlainWriter w;
    w.text(html, false);
    return finish(w);
}

PlainText parsedHtmlToPlainText(const QString& html) {
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);
    PlainText result;
    // A form feed is a space in HTML; libxml2 drops it, with the other control characters,
    // and would join the words around it.
    QString crowded;
    QString spaced = strayLessThanEscaped(html, crowded);
    if (!crowded.isEmpty()) {
        result.problem =
            QStringLiteral("tiene un elemento <%1> de más de %2 atributos, y no se lee")
                .arg(crowded, QString::number(MostAttributes));
        return result;
    }
    spaced.replace(QLatin1Char('\f'), QLatin1Char(' '));
    const QByteArray utf8 = spaced.toUtf8();
    if (utf8.isEmpty())
        return result;
    if (utf8.size() > INT_MAX) {
        result.problem = tooLong();
        return result;
    }
    htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
    if (!ctxt)
        throw std::bad_alloc();
    htmlDocPtr doc =
        htmlCtxtReadMemory(ctxt, utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                           HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                               HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD);
    PlainWriter w;
    // The parser stops, its errors silenced, at elements nested too deep and at a run of text
    // too long; what it read up to there is never taken for the whole.
    // Its limit on a run of text is reported as a failed allocation: only a text that long
    // can have one.
    const bool outOfMemory =
        ctxt->disableSAX && ctxt->errNo == XML_ERR_NO_MEMORY && utf8.size() <= XML_MAX_TEXT_LENGTH;
    if (ctxt->disableSAX)
        w.problem = ctxt->errNo == XML_ERR_INTERNAL_ERROR ? nestedTooDeep() : tooLong();
    htmlFreeParserCtxt(ctxt);
    if (outOfMemory) {
        xmlFreeDoc(doc);
        throw std::bad_alloc();
    }
    if (!doc)
        return finish(w);
    walk(doc->children, w);
    xmlFreeDoc(doc);
    return finish(w);
}

PlainText markdownToPlainText(const QString& markdown) {
    const QByteArray utf8 = markdown.toUtf8();
    // The HTML written inside the Markdown is kept, so that an image in it is seen.
    char* html = cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_UNSAFE);
    if (!html)
        return {};
    const QString text = QString::fromUtf8(html);
    std::free(html);
    return htmlToPlainText(text);
}

QString formulaIn(const QString& text) {
    // Every notation begins with "$", "\\" or "[": a text without them holds none.
    bool marks = false;
    for (QChar c : text) {
        if (c == QLatin1Char('$') || c == QLatin1Char('\\') || c == QLatin1Char('[')) {
            marks = true;
            break;
        }
    }
    if (!marks)
        return {};
    struct Pair {
        const char* open;
        const char* close;
        Qt::CaseSensitivity cs;
    };
    static const Pair pairs[] = {
        {"$$", "$$", Qt::CaseSensitive},
        {"\\(", "\\)", Qt::CaseSensitive},
        {"\\[", "\\]", Qt::CaseSensitive},
        {"[tex]", "[/tex]", Qt::CaseInsensitive},
    };
    for (const Pair& p : pairs) {
        const QLatin1String open(p.open);
        const QLatin1String close(p.close);
        const qsizetype at = text.indexOf(open, 0, p.cs);
        if (at >= 0 && text.indexOf(close, at + open.size(), p.cs) >= 0)
            return QStringLiteral("%1…%2").arg(open, close);
    }
    return {};
}

} // namespace trasvelo::banks
