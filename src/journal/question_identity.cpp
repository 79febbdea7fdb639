#include "journal/question_identity.h"

#include "topics/cp1252.h"

#include <QCryptographicHash>

namespace trasvelo {

namespace {

constexpr int IdentityBytes = 2 * RegPre::FieldLength; // the question and the right answer

} // namespace

QuestionIdentity questionIdentity(QByteArrayView record) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(record.first(qMin<qsizetype>(record.size(), IdentityBytes)));
    if (record.size() < IdentityBytes)
        hash.addData(QByteArray(IdentityBytes - record.size(), ' '));
    const QByteArray digest = hash.result();
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(digest.at(i));
    return QuestionIdentity(value & 0x7fff'ffff'ffff'ffffULL);
}

QuestionIdentity questionIdentity(const RegPre& reg) {
    return questionIdentity(cp1252::encode(RegPre::fixed(reg.TexPre)) +
                            cp1252::encode(RegPre::fixed(reg.ResCor)));
}

} // namespace trasvelo
