#include "journal/question_identity.h"

#include "topics/cp1252.h"

#include <nettle/sha2.h>

namespace trasvelo {

namespace {

constexpr int IdentityBytes = 2 * RegPre::FieldLength; // the question and the right answer

} // namespace

QuestionIdentity questionIdentity(QByteArrayView record) {
    // Nettle's SHA-256, which uses the processor's SHA instructions where it has them: the
    // review and the expected score hash every question of a syllabus (100,000 in 64 ms,
    // against 434 ms with Qt's own SHA-256).
    sha256_ctx hash;
    sha256_init(&hash);
    const qsizetype stored = qMin<qsizetype>(record.size(), IdentityBytes);
    sha256_update(&hash, size_t(stored), reinterpret_cast<const uint8_t*>(record.data()));
    if (stored < IdentityBytes) {
        const QByteArray fill(IdentityBytes - stored, ' ');
        sha256_update(&hash, size_t(fill.size()), reinterpret_cast<const uint8_t*>(fill.data()));
    }
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&hash, sizeof digest, digest);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | digest[i];
    return QuestionIdentity(value & 0x7fff'ffff'ffff'ffffULL);
}

QuestionIdentity questionIdentity(const RegPre& reg) {
    return questionIdentity(cp1252::encode(RegPre::fixed(reg.TexPre)) +
                            cp1252::encode(RegPre::fixed(reg.ResCor)));
}

} // namespace trasvelo
