#pragma once

#include <QByteArray>
#include <QString>

namespace trasvelo::cp1252 {

// Whether the character has a byte of its own in Windows-1252 (the code page of topic files).
bool canEncode(QChar c);
// Unicode text to Windows-1252 bytes. A character without a byte becomes '?'.
QByteArray encode(const QString& text);
// Windows-1252 bytes to Unicode. The five unassigned bytes map to the control characters
// of the same value, so every byte reads back as it was.
QString decode(const QByteArray& bytes);

} // namespace trasvelo::cp1252
