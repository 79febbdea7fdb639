#pragma once

#include "topics/regpre.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace trasvelo {

// The identity of a question in the study journal: a hash of its question text and its
// right answer as a topic file stores them, so that a question keeps its history when its
// topic is renamed or the question is copied into another topic. The wrong answers and the
// place of the record do not count.
//
// It is the first 8 bytes of the SHA-256 of bytes 0 to 1199 of the record (the 600 bytes
// of the question and the 600 of the right answer, in Windows-1252, padding included), read
// as a big-endian number with its top bit cleared: a positive 63-bit integer.
using QuestionIdentity = qint64;

// The identity of a record of a topic file (at least its first 1200 bytes; bytes missing
// at the end count as the spaces a read gives them).
QuestionIdentity questionIdentity(QByteArrayView record);
// The identity of a record as the record buffer holds it.
QuestionIdentity questionIdentity(const RegPre& reg);

} // namespace trasvelo
