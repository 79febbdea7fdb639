/*
 * Turns HTML or Markdown into plain text with CR LF line breaks, and names the first kind of
 * content found that plain text cannot show. Markdown is made into HTML by cmark and then takes
 * the same path as HTML. libxml2 parses that into a tree, which walk() goes through in document
 * order, handing texts and the edges of blocks to a PlainWriter. The writer holds back spaces and
 * line breaks until text follows them. Formulas written as text are looked for last, in the
 * finished result.
 */
#include "companion/html_text.h"

#include "companion/field_text.h"

#include <QList>

#include <climits>
#include <cmark.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

namespace trasvelo::temario {
namespace {

// The values that `unshowable` can take. An empty string there means that nothing of the kind was
// found.
const QString Image = QStringLiteral("una imagen");
const QString Media = QStringLiteral("un vídeo o un sonido");
const QString Formula = QStringLiteral("una fórmula");

// The comparison minds letter case. The lists are in lower case, as are the names libxml2's HTML
// parser gives to elements.
bool oneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (std::strcmp(name, n) == 0)
            return true;
    }
    return false;
}

// Elements that begin and end a line of their own.
bool isBlock(const char* name) {
    // "br" is not here because walk() treats it as a break of its own, nor are "td" and "th",
    // whose cells share the line of their row.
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
    // walk() does not go into these, so an image inside a "noscript", for example, is not noticed
    // either.
    return oneOf(name, {"script", "style", "head", "title", "template", "noscript"});
}

// Elements in which spaces and line breaks are part of the text. walk() counts how many are open,
// so the effect reaches everything nested in them.
bool keepsSpaces(const char* name) {
    return oneOf(name, {"pre", "listing", "xmp", "plaintext", "textarea"});
}

// An empty result means that the element can be shown. For the others walk() skips the contents
// too, such as the fallback text inside a "video".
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

QString attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return {};
    // xmlGetProp returns a copy that the caller must free; the QString has its own by then. A
    // missing attribute and an empty one both give an empty string.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// A link that the platform's media filters show as a player: to a sound or video file, or
// to a video site.
bool isMediaLink(QString href) {
    href = href.trimmed().toLower();
    // The sites are looked for before the address is cut, and anywhere in it.
    for (const char* site : {"youtube.com/", "youtu.be/", "vimeo.com/"}) {
        if (href.contains(QLatin1String(site)))
            return true;
    }
    // What follows the path would hide the extension: "Audio.MP3?dl=1" is by now "audio.mp3?dl=1"
    // and becomes "audio.mp3".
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

    // Owes a line break only if the line has text, so edges that meet count once. In
    // "<div><p>a</p></div><p>b</p>" the end of the first "p" owes one break, the other edges add
    // none, and "b" starts the next line.
    void blockBoundary() {
        if (lineHasContent_) {
            ++breaks_;
            lineHasContent_ = false;
        }
        pendingSpace_ = false;
    }

    // Unlike a block edge, it counts on an empty line too: two "br" between "a" and "b" leave a
    // blank line.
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
                // CR LF is one break, not two.
                if (c == QLatin1Char('\r') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                lineBreak();
            } else if (!keepSpaces && (breakChar || c == QLatin1Char(' ') ||
                                       c == QLatin1Char('\t') || c == QLatin1Char('\f'))) {
                // A run of spaces and breaks becomes a single space owed, and none at the start of
                // a line: "a \n b" gives "a b".
                pendingSpace_ = lineHasContent_;
            } else {
                // A no-break space is written at once as a plain space, so several in a row are
                // not merged.
                put(c == QChar::Nbsp ? QChar(QLatin1Char(' ')) : c);
            }
        }
    }

    void put(QChar c) {
        // Breaks owed before the first text are dropped, so the result does not begin with blank
        // lines from the markup. Breaks go out before the character, and a space owed only within
        // a line.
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
            // Spaces can be left here by kept text, no-break spaces or the marker of an empty list
            // item. Blank lines between others stay.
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
    // Line breaks owed but not yet in `out`.
    int breaks_ = 0;
    bool lineHasContent_ = false;
    // True only while lineHasContent_ is; whatever ends a line clears both.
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

// Keeps its own stack of open elements in place of recursion, so deeply nested HTML does not use
// up the call stack.
void walk(xmlNode* first, PlainWriter& w) {
    QList<Open> open;
    int keepSpaces = 0;
    xmlNode* node = first;
    while (node) {
        bool descend = false;
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content)
                w.text(QString::fromUtf8(reinterpret_cast<const char*>(node->content)),
                       keepSpaces > 0);
        } else if (node->type == XML_ELEMENT_NODE && node->name) {
            const char* name = nameOf(node);
            const QString unshowable = unshowableElement(name);
            if (!unshowable.isEmpty() && w.unshowable.isEmpty())
                w.unshowable = unshowable;
            // The link's text is still written, since "a" is not itself an element that cannot be
            // shown.
            if (std::strcmp(name, "a") == 0 && w.unshowable.isEmpty() &&
                isMediaLink(attribute(node, "href")))
                w.unshowable = Media;
            if (std::strcmp(name, "br") == 0) {
                w.lineBreak();
            } else if (!isHidden(name) && unshowable.isEmpty()) {
                Open o{node};
                o.block = isBlock(name);
                o.keepSpaces = keepsSpaces(name);
                o.list = oneOf(name, {"ul", "ol", "menu", "dir"});
                o.orderedList = std::strcmp(name, "ol") == 0;
                if (o.block)
                    w.blockBoundary();
                if (std::strcmp(name, "li") == 0) {
                    // The nearest open list gives the number, so nested lists count separately and
                    // each ordered one starts at 1. An item outside a list gets no marker.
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
                            // The first cell finds 0 and gets no tab, the later ones do: three
                            // cells give two tabs, empty cells included.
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
                    // An element without children is not put on the stack, so its closing edge is
                    // dealt with here.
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
            // Leaving an element undoes what entering it did, innermost first. Its own node is
            // then tested for a sibling, so several elements can close in one go.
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

PlainText htmlToPlainText(const QString& html) {
    // A local static is initialised once, even when several threads arrive together.
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised);
    PlainText result;
    // A form feed is a space in HTML; libxml2 drops it, with the other control characters,
    // and would join the words around it.
    QString spaced = html;
    spaced.replace(QLatin1Char('\f'), QLatin1Char(' '));
    const QByteArray utf8 = spaced.toUtf8();
    // htmlReadMemory takes the size as an int, so a longer text is refused with an empty result,
    // as an empty one is.
    if (utf8.isEmpty() || utf8.size() > INT_MAX)
        return result;
    // The bytes are UTF-8 whatever a "meta" element says; without HTML_PARSE_IGNORE_ENC a charset
    // declared there could garble accents. HTML_PARSE_NONET keeps the parser off the network.
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                        HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD);
    if (!doc)
        return result;
    PlainWriter w;
    walk(doc->children, w);
    // The writer holds copies of the texts, so the tree can go before finished() is called.
    xmlFreeDoc(doc);
    result.text = w.finished();
    result.unshowable = w.unshowable;
    // An image or a player found by walk() takes precedence over a formula in the text.
    if (result.unshowable.isEmpty() && !formulaIn(result.text).isEmpty())
        result.unshowable = Formula;
    return result;
}

PlainText markdownToPlainText(const QString& markdown) {
    const QByteArray utf8 = markdown.toUtf8();
    // The HTML written inside the Markdown is kept, so that an image in it is seen.
    char* html = cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_UNSAFE);
    if (!html)
        return {};
    // cmark's result belongs to the caller, so it is copied and then freed.
    const QString text = QString::fromUtf8(html);
    std::free(html);
    return htmlToPlainText(text);
}

} // namespace trasvelo::temario
