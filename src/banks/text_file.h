#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace trasvelo::banks {

// How the bytes of a text file (CSV, GIFT, Aiken) are read.
enum class TextEncoding {
    Utf8,        // with or without its byte-order mark
    Utf16,       // by its byte-order mark, either byte order
    Windows1252, // not UTF-8 anywhere: the code page of a spreadsheet saved on Windows
};

// A text file's bytes as text, or why they cannot be taken as any one encoding.
struct TextFile {
    QString text; // without the byte-order mark; with a problem, the best reading there is
    TextEncoding encoding = TextEncoding::Utf8;
    // What keeps the file from being read ("" when nothing does), and its line.
    QString problem;
    int problemLine = 0;
};

// Reads the bytes of a text file:
// - a UTF-8 byte-order mark: UTF-8, which the rest must be;
// - a UTF-16 byte-order mark (FF FE or FE FF, as Windows Notepad saves "Unicode"): UTF-16
//   in that byte order, which the rest must be;
// - zero bytes in the pattern of UTF-16 without a mark: refused, since no zero byte is
//   text;
// - valid UTF-8: UTF-8;
// - UTF-8 in some lines and not in others (a line pasted from another file): refused,
//   naming the first line that is not UTF-8;
// - otherwise Windows-1252.
// A line that shows UTF-8 holds a sequence that Windows-1252 text all but never has: one
// of three or four bytes, or a two-byte one led by C2 or C3 ("Â" or "Ã" before a sign),
// which is how UTF-8 writes every accented letter of Spanish.
// Without `decode`, the text of UTF-8 and Windows-1252 is left empty (their bytes are read
// as they are); UTF-16 is decoded all the same.
TextFile readTextFile(const QByteArray& bytes, bool decode = true);

// Calls `each(lineNumber, line)` for every line of the text, from 1, without its line break:
// lines end at a CR, a LF or a CR LF, as editors number them.
template <typename Each> void forEachLine(QStringView text, Each each) {
    int number = 0;
    for (qsizetype start = 0; start <= text.size();) {
        ++number;
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') &&
               text[end] != QLatin1Char('\r'))
            ++end;
        each(number, text.mid(start, end - start));
        start = end + 1;
        if (end < text.size() && text[end] == QLatin1Char('\r') && start < text.size() &&
            text[start] == QLatin1Char('\n'))
            ++start;
    }
}

// What the standard error says of a file read as Windows-1252.
QString windows1252Notice();

} // namespace trasvelo::banks
