// Fuzz target: any bytes as a GIFT question bank to import (bank_fuzz_check.h says what
// must hold), and every category's name one line.
#include "bank_fuzz_check.h"

#include <cstdint>

using namespace trasvelo::banks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::checkBank(bytes, BankFormat::Gift);
    // A "$CATEGORY:" line stands alone: a category's name is one line, never a question too.
    for (const BankCategory& c : readBank(BankFormat::Gift, bytes).categories) {
        if (c.path.contains(QLatin1Char('\n')) || c.path.contains(QLatin1Char('\r')))
            std::abort();
    }
    return 0;
}
