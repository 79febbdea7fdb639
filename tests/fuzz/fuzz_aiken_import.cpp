// Fuzz target: any bytes as a Aiken question bank to import (bank_fuzz_check.h says what
// must hold).
#include "bank_fuzz_check.h"

#include <cstdint>

using namespace trasvelo::banks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::checkBank(bytes, BankFormat::Aiken);
    return 0;
}
