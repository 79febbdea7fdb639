// Fuzz target: any bytes as a CSV file to import, with the separator detected and with each
// separator forced. What is accepted must be whole records that export and import again to
// the same records; what is refused must name a line of the input and a column of a row.
#include "companion/csv_questions.h"
#include "topics/regpre.h"

#include <cstdint>
#include <cstdlib>

using namespace trasvelo;
using namespace trasvelo::temario;

namespace {

void check(const QByteArray& csv, char separator) {
    const CsvQuestions first = readQuestionsCsv(csv, separator);
    // A line of the input; a column no further than one past the row's last cell.
    const int lines = int(csv.count('\n') + csv.count('\r')) + 1;
    const int columns = int(csv.count(first.separator)) + 2;
    for (const CsvProblem& p : first.problems) {
        if (p.line < 1 || p.line > lines || p.column < 1 || p.column > qMax(columns, 5) ||
            p.text.isEmpty())
            std::abort();
    }
    if (!first.problems.isEmpty()) {
        if (!first.records.isEmpty())
            std::abort(); // all or nothing
        return;
    }
    if (first.records.size() != qsizetype(first.count) * RegPre::RecordLength)
        std::abort();
    const CsvQuestions again = readQuestionsCsv(writeQuestionsCsv(first.records));
    if (!again.problems.isEmpty() || again.records != first.records)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray csv(reinterpret_cast<const char*>(data), qsizetype(size));
    check(csv, 0);
    check(csv, ';');
    return 0;
}
