/*
 * Decides the encoding of a file from its bytes and decodes it. readTextFile tries a UTF-16 mark,
 * then the zero bytes of unmarked UTF-16, then UTF-8, and takes the rest as Windows-1252 unless
 * signs of UTF-8 show a mixture. The order matters: zero bytes are valid UTF-8, so unmarked UTF-16
 * could pass for it if tested later. Trouble is left in problem and problemLine, often with text
 * filled in as well, so problem must be read before text is used.
 */
#include "banks/text_file.h"

#include "topics/cp1252.h"

namespace trasvelo::banks {
namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool isContinuation(unsigned char c) {
    return c >= 0x80 && c <= 0xBF;
}

// The length of the valid UTF-8 sequence at `at` (1 for an ASCII byte), or 0 when there is
// none.
int utf8Sequence(const unsigned char* p, qsizetype at, qsizetype size) {
    const unsigned char c = p[at];
    if (c < 0x80)
        return 1;
    // Tells whether n continuation bytes follow; a sequence cut off by the end of the data fails.
    // The first has its own range, which is where overlong forms, surrogates and values past
    // U+10FFFF are kept out.
    auto cont = [&](int n, unsigned char low = 0x80, unsigned char high = 0xBF) {
        if (at + n >= size)
            return false;
        if (p[at + 1] < low || p[at + 1] > high)
            return false;
        for (int i = 2; i <= n; ++i) {
            if (!isContinuation(p[at + i]))
                return false;
        }
        return true;
    };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c == 0xE0)
        return cont(2, 0xA0) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return cont(2) ? 3 : 0;
    if (c == 0xED)
        return cont(2, 0x80, 0x9F) ? 3 : 0;
    if (c == 0xF0)
        return cont(3, 0x90) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return cont(3) ? 4 : 0;
    if (c == 0xF4)
        return cont(3, 0x80, 0x8F) ? 4 : 0;
    // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot begin a sequence.
    return 0;
}

// Where UTF-8 and the lack of it show in bytes that are not valid UTF-8 as a whole.
struct Utf8Lines {
    int firstInvalid = 0;  // the first line with a byte that is not UTF-8
    int firstEvidence = 0; // the first line with a sequence that shows UTF-8
};

Utf8Lines utf8Lines(QByteArrayView bytes) {
    Utf8Lines found;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    int line = 1;
    for (qsizetype i = 0; i < size;) {
        const unsigned char c = p[i];
        if (c == '\n' || (c == '\r' && !(i + 1 < size && p[i + 1] == '\n'))) {
            ++line;
            ++i;
            continue;
        }
        const int length = utf8Sequence(p, i, size);
        if (length == 0) {
            if (!found.firstInvalid)
                found.firstInvalid = line;
            // Moves on by one byte only, so that a valid sequence right after the bad byte is
            // still seen.
            ++i;
            continue;
        }
        // Not each valid pair is evidence: D1 BB is UTF-8, but also "Ñ»" in Windows-1252. Pairs
        // led by C2 or C3, which hold the accented letters of Spanish, and longer sequences are
        // unlikely there by chance.
        if (!found.firstEvidence && (length > 2 || (length == 2 && c <= 0xC3)))
            found.firstEvidence = line;
        i += length;
        if (found.firstInvalid && found.firstEvidence)
            break;
    }
    return found;
}

// UTF-16 of the given byte order, after its mark.
TextFile readUtf16(QByteArrayView bytes, bool littleEndian) {
    TextFile file;
    file.encoding = TextEncoding::Utf16;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // An odd last byte falls out of the division here and is reported at the end of the function.
    const qsizetype units = bytes.size() / 2;
    file.text.resize(units);
    char16_t* out = reinterpret_cast<char16_t*>(file.text.data());
    int line = 1;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = p[2 * i];
        const unsigned char b = p[2 * i + 1];
        out[i] = littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    }
    for (qsizetype i = 0; i < units; ++i) {
        const QChar c(out[i]);
        if (c == QLatin1Char('\n') ||
            (c == QLatin1Char('\r') && !(i + 1 < units && out[i + 1] == u'\n')))
            ++line;
        const bool pair =
            c.isHighSurrogate() && i + 1 < units && QChar(out[i + 1]).isLowSurrogate();
        if (pair) {
            // Steps over the low half, which would otherwise be taken for an unpaired surrogate.
            ++i;
        } else if (c.isSurrogate() && file.problem.isEmpty()) {
            file.problem = QStringLiteral("el archivo es UTF-16 (por su marca de orden de bytes), "
                                          "pero la línea %1 no es UTF-16 válido")
                               .arg(line);
            file.problemLine = line;
        }
    }
    if (bytes.size() % 2 != 0 && file.problem.isEmpty()) {
        file.problem = QStringLiteral("el archivo es UTF-16 (por su marca de orden de bytes), "
                                      "pero acaba a mitad de un carácter");
        file.problemLine = line;
    }
    return file;
}

// Zero bytes at every other place, as UTF-16 without its mark writes the letters of ASCII.
bool looksLikeUnmarkedUtf16(QByteArrayView bytes) {
    // Clearing the lowest bit makes the sample even, so that it holds whole pairs: 7 bytes give 6.
    const qsizetype sample = qMin<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (sample < 2)
        return false;
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype i = 0; i < sample; ++i) {
        if (bytes[i] == 0)
            ++(i % 2 == 0 ? even : odd);
    }
    const qsizetype pairs = sample / 2;
    // Zeros must stand on one side only and in at least a quarter of the pairs. A full sample has
    // 2048 pairs, so 512 zeros are enough, which leaves room for characters outside ASCII.
    return (odd * 4 >= pairs && even == 0) || (even * 4 >= pairs && odd == 0);
}

} // namespace

TextFile readTextFile(const QByteArray& input, bool decode) {
    const QByteArrayView all(input);
    // This path ignores decode: UTF-16 is decoded in both cases.
    if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF"))
        return readUtf16(all.sliced(2), all.startsWith("\xFF\xFE"));
    const bool marked = all.startsWith(Utf8Bom);
    const QByteArrayView bytes = marked ? all.sliced(Utf8Bom.size()) : all;
    TextFile file;
    if (!marked && looksLikeUnmarkedUtf16(bytes)) {
        if (decode)
            file.text = cp1252::decode(bytes.toByteArray());
        file.problem = QStringLiteral("el archivo tiene bytes nulos uno sí y otro no, como el "
                                      "UTF-16 sin marca de orden de bytes: guárdelo en UTF-8 (o en "
                                      "UTF-16 con su marca)");
        file.problemLine = 1;
        return file;
    }
    if (bytes.isValidUtf8()) {
        if (decode)
            file.text = QString::fromUtf8(bytes);
        return file;
    }
    const Utf8Lines lines = utf8Lines(bytes);
    // Read as Windows-1252, the UTF-8 lines of a mixed file would turn "á" into "Ã¡" without a
    // word, so the file gets a problem instead.
    if (marked || lines.firstEvidence) {
        // fromUtf8 puts U+FFFD for the invalid bytes, so the text serves beside the problem but is
        // not faithful.
        if (decode)
            file.text = QString::fromUtf8(bytes);
        file.problemLine = lines.firstInvalid;
        file.problem =
            marked ? QStringLiteral("el archivo empieza con la marca de UTF-8, pero la línea %1 "
                                    "no es UTF-8 válido: guarde el archivo entero en UTF-8")
                         .arg(lines.firstInvalid)
                   : QStringLiteral("la línea %1 no es UTF-8 y otras sí lo son (la %2, por "
                                    "ejemplo): guarde el archivo entero en UTF-8")
                         .arg(lines.firstInvalid)
                         .arg(lines.firstEvidence);
        return file;
    }
    // No problem is set here; encoding alone tells the caller that the file was not UTF-8. "año"
    // with the single byte F1 ends up here, as "o" cannot continue a sequence.
    file.encoding = TextEncoding::Windows1252;
    if (decode)
        file.text = cp1252::decode(bytes.toByteArray());
    return file;
}

QString windows1252Notice() {
    return QStringLiteral("no es UTF-8 y se lee como Windows-1252");
}

} // namespace trasvelo::banks
