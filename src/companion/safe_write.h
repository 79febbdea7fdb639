#pragma once

#include <QByteArray>
#include <QString>

namespace trasvelo::temario {

// Writing a whole file so that a crash or a failure leaves either the old file or the new
// one: the bytes go to a temporary file of the same folder, which is flushed to the disk
// and then renamed into place; the folder is flushed too. The temporary name begins with a
// dot and does not end in ".pre", so the program never lists a leftover as a topic.
// Each returns "" on success or the Spanish description of the failure; on a failure
// nothing of the temporary file remains.

// Makes a new file; refuses, writing nothing, when anything of that name is in the way,
// even if it appeared while the bytes were being written.
QString writeNewFile(const QString& path, const QByteArray& bytes);

// Replaces an existing file, keeping its permissions. Refuses when its length is no longer
// `expectedLength` (someone wrote to it meanwhile), so no question saved in the meantime
// is lost.
QString replaceFile(const QString& path, const QByteArray& bytes, qint64 expectedLength);

} // namespace trasvelo::temario
