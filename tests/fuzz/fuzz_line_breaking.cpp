// Fuzz target: any bytes, read through the code page, as a field to break into printer
// lines, both as they are and as a record holds them (600 characters, padded).
#include "maintenance/line_breaking.h"
#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <cstdint>

using namespace trasvelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = cp1252::decode(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(qMin<size_t>(size, 4096))));
    (void)PonerSalLinRetCar(text);
    (void)PonerSalLinRetCar(RegPre::fixed(text));
    return 0;
}
