#pragma once

#include <QByteArray>
#include <QString>

namespace trasvelo {

// File names as the system gives them: bytes, which are UTF-8 on a Debian desktop but need
// not be (a name written on a Windows-1252 system and carried on a memory stick, an
// unpacked archive). Qt decodes such a name with a replacement character in place of each
// byte that is not UTF-8, and the name so made no longer names the file. These keep every
// byte: UTF-8 is decoded as usual, and each byte that is not part of valid UTF-8 becomes a
// lone low surrogate, U+DC80 to U+DCFF (the way Python's "surrogateescape" keeps such
// bytes), which no valid text holds and which goes back to that byte.

// The name of `bytes` (a command-line argument, a path), every byte kept.
QString nameFromNative(const QByteArray& bytes);

// The bytes of a name made by nameFromNative; for any valid text, its UTF-8 bytes, as
// QFile::encodeName gives them.
QByteArray nativeName(const QString& name);

// Whether the name holds bytes that are not UTF-8.
bool holdsForeignBytes(const QString& name);

// The byte that the character `c` keeps, or -1 when it keeps none.
inline int foreignByte(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0xDC80 && u <= 0xDCFF ? int(u - 0xDC00) : -1;
}

} // namespace trasvelo
