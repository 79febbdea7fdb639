#include "platform/native_names.h"

namespace trasvelo {
namespace {

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes), or 0.
int utf8Length(const uchar* p, qsizetype left, char32_t* code) {
    const uchar lead = p[0];
    int length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and what lies past Unicode are not UTF-8.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return length;
}

} // namespace

QString nameFromNative(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            name += QChar(p[i]);
            ++i;
            continue;
        }
        char32_t code = 0;
        if (const int length = utf8Length(p + i, n - i, &code)) {
            name += QString::fromUcs4(&code, 1);
            i += length;
        } else {
            name += QChar(char16_t(0xDC00 + p[i]));
            ++i;
        }
    }
    return name;
}

QByteArray nativeName(const QString& name) {
    if (!holdsForeignBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0; // of the run of text not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const int byte = foreignByte(name.at(i));
        // A low surrogate after a high one is half of a character, not a byte.
        if (byte < 0 || (i > 0 && name.at(i - 1).isHighSurrogate()))
            continue;
        bytes += QStringView(name).mid(start, i - start).toUtf8();
        bytes += char(byte);
        start = i + 1;
    }
    bytes += QStringView(name).mid(start).toUtf8();
    return bytes;
}

bool holdsForeignBytes(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (foreignByte(name.at(i)) >= 0 && !(i > 0 && name.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

} // namespace trasvelo
