/*
 * Converts text between Unicode and single bytes through one table, searched by value when
 * encoding and indexed directly when decoding. Both directions give one output unit per input
 * unit, so the length never changes.
 */
#include "topics/cp1252.h"

namespace trasvelo::cp1252 {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteFor(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // 0x0160 is found at index 10 and gives byte 0x8A.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

bool canEncode(QChar c) {
    return byteFor(c.unicode()) >= 0;
}

QByteArray encode(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (QChar c : text) {
        // A character stored as a surrogate pair is two units here, so it becomes two question
        // marks.
        const int b = byteFor(c.unicode());
        *dst++ = b >= 0 ? char(b) : '?';
    }
    return out;
}

QString decode(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (char ch : bytes) {
        // Where char is signed, byte 0x80 would be -128 and miss the range test without this cast.
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

} // namespace trasvelo::cp1252
