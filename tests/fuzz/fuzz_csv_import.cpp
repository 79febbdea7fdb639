// Fuzz target: any bytes as a CSV file to import, with the separator chosen by the reader and
// with ';' named. What is accepted must be whole records, with their explanations made plain,
// that export and import again to the same records and explanations; what is refused must
// name a line of the input and a column of a row.
#include "banks/csv_questions.h"
#include "explanations/explanation_text.h"
#include "topics/regpre.h"

#include <cstdint>
#include <cstdlib>

using namespace trasvelo;
using namespace trasvelo::banks;

namespace {

void check(const QByteArray& csv, char separator) {
    const CsvQuestions first = readQuestionsCsv(csv, separator);
    // A separator named is taken; one left open is taken only when it alone gives every row
    // four cells, and a file read with an unsettled one lists what is wrong with it.
    const bool given = first.choice == SeparatorChoice::Given;
    if ((first.choice != SeparatorChoice::NotText && given != (separator != 0)) ||
        (first.choice == SeparatorChoice::Unclear && first.problems.isEmpty()))
        std::abort();
    if (first.choice == SeparatorChoice::Ambiguous &&
        (!first.problems.isEmpty() || first.count != 0 || first.firstRowLine != 0))
        std::abort();
    if (!first.sound() && !first.records.isEmpty())
        std::abort();
    // A line of the input; a column no further than one past the row's last cell, or 0 for
    // the one problem of a file that is no text of any one encoding.
    const int lines = int(csv.count('\n') + csv.count('\r')) + 1;
    const int columns = int(csv.count(first.separator)) + 2;
    for (const CsvProblem& p : first.problems) {
        if (p.line < 1 || p.line > lines || p.column < 0 || p.column > qMax(columns, 6) ||
            p.text.isEmpty() || (p.column == 0) != (first.choice == SeparatorChoice::NotText) ||
            (p.column == 0 && first.problems.size() != 1))
            std::abort();
    }
    if (!first.problems.isEmpty()) {
        if (!first.records.isEmpty())
            std::abort(); // all or nothing
        return;
    }
    if (first.records.size() != qsizetype(first.count) * RegPre::RecordLength)
        std::abort();
    // One explanation a record, or none; each made plain, within the bound, and only under a
    // header that names their column.
    if ((!first.explanations.isEmpty() &&
         (first.explanations.size() != first.count || !first.explained)))
        std::abort();
    for (const QString& e : first.explanations) {
        if (explanations::plainExplanation(e) != e ||
            !explanations::explanationProblem(e).isEmpty())
            std::abort();
    }
    // The export's CSV always tells its separator apart, and starts with its header.
    const CsvQuestions again = readQuestionsCsv(
        writeQuestionsCsv(TopicFile(first.records).allTexts(), ',', first.explanations));
    if (!again.sound() || again.records != first.records || !again.header ||
        again.separator != ',' || again.explanations != first.explanations)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray csv(reinterpret_cast<const char*>(data), qsizetype(size));
    check(csv, 0);
    check(csv, ';');
    return 0;
}
