// Fuzz target: any bytes, read through the code page, as a field to break into printer
// lines, both as they are and as a record holds them (600 characters, padded).
#include "maintenance/line_breaking.h"
#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <cstdint>
#include <cstdlib>

using namespace trasvelo;

namespace {

// How many characters of `text` the broken text holds: it must be the start of `text` with
// carriage returns put in, no character repeated, skipped or changed.
qsizetype charactersKept(const QString& broken, const QString& text) {
    qsizetype kept = 0;
    for (const QChar c : broken) {
        if (kept < text.size() && c == text.at(kept))
            ++kept;
        else if (c != QLatin1Char('\r'))
            abort();
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = cp1252::decode(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(qMin<size_t>(size, 4096))));
    (void)charactersKept(PonerSalLinRetCar(text), text);
    // A whole field loses at most its last three characters.
    const QString field = RegPre::fixed(text);
    if (charactersKept(PonerSalLinRetCar(field), field) < field.size() - 3)
        abort();
    return 0;
}
