#pragma once

#include <QString>

namespace trasvelo::banks {

// The most attributes an element may have, in HTML as in XML. libxml2 checks each pair of
// an element's attributes, so that one of a million would take hours; no text has use for
// more than a few.
constexpr int MostAttributes = 256;

// The formula notation a text holds, as the learning platform's formula filters read it
// ("$$…$$", "\(…\)", "\[…\]", "[tex]…[/tex]"); "" when it holds none.
QString formulaIn(const QString& text);

// A text of a question bank made plain, as a topic's field holds it.
struct PlainText {
    QString text;       // line breaks as CR LF
    QString unshowable; // what it held that plain text cannot show ("una imagen", "un vídeo o
                        // un sonido", "una fórmula", "el subíndice «2»"), or ""
    QString notice;     // what was chosen for it that a report says ("tiene el texto en
                        // varios idiomas…"), or ""
    QString problem;    // why it could not be read whole ("anida más de 255 elementos…"), or
                        // "": then `text` is only what was read, and must not be imported
};

// HTML to plain text, read by libxml2's HTML parser (it takes what browsers take: unclosed
// elements, a lone "<" or "&", every named and numeric character reference):
// - runs of spaces, tabs, form feeds and line breaks are one space, none at the start or end
//   of a line; other control characters are nothing;
//   a no-break space is an ordinary space that does not collapse; `<pre>` keeps its spaces
//   and line breaks;
// - `<br>` is a line break; paragraphs, headings, list items, table rows and the other
//   blocks each start on a line of their own; an empty paragraph is no line, one holding
//   only a `<br>` or a no-break space a blank line;
// - list items begin with "• ", or with their number ("1. ") in an ordered list; the cells
//   of a table row are separated by a tab;
// - scripts, styles, the head and comments are not text;
// - blank lines at the start and the end go, and so do spaces at the end of each line;
// - a "<" that begins no element the parser knows (a letter, "/", "!" or "?" after it, and
//   the tag closed by a ">") is the sign itself: "a<b y b<c" stays as it is, never cut;
// - a superscript of 1, 2, 3, a or o is the code page's own sign (¹ ² ³ ª º); any other
//   superscript, and every subscript, is unshowable, as its meaning would change;
// - of the language variants of the platform's multi-language filter (consecutive
//   `<span class="multilang" lang="…">`, or `<lang lang="…">`), only the Spanish one
//   ("es", "es_…") is text, else the first; `notice` says which.
// An image (`img`, `svg`, `picture`, `canvas`, `area`), media (`video`, `audio`, `source`,
// `track`, `object`, `embed`, `iframe`, `frame`, `applet`, or a link to a sound or a video,
// which the platform shows as a player) or a formula (`math`, or TeX delimiters in the
// text) is named in `unshowable`.
// The parser reads elements nested at most 255 deep (libxml2's limit, which keeps its time
// linear: past it every unmatched end tag would search the whole depth) and runs of text
// without markup of at most 10 MB; it stops at either, and `problem` says so.
PlainText htmlToPlainText(const QString& html);

// The same, always through the parser: htmlToPlainText makes a text without markup plain
// by itself, and must give what this gives (the fuzz target compares them).
PlainText parsedHtmlToPlainText(const QString& html);

// Markdown (CommonMark, with the HTML it holds) to plain text: made HTML by libcmark, then
// as htmlToPlainText.
PlainText markdownToPlainText(const QString& markdown);

} // namespace trasvelo::banks
