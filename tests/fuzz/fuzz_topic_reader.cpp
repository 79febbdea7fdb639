// Fuzz target: any bytes as a topic file. The checker, the record reader with its code
// page and the CSV export must take them; every whole record must read and write back to
// the same bytes; and a topic the program could have written must come back byte for byte
// through export and import.
#include "banks/csv_questions.h"
#include "banks/topic_check.h"
#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <cstdint>
#include <cstdlib>

using namespace trasvelo;
using namespace trasvelo::banks;

namespace {

// A CR or LF that is not part of a CR LF pair: the program's boxes never store one.
bool hasLoneBreak(const QByteArray& field) {
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\r' && (i + 1 == field.size() || field.at(i + 1) != '\n'))
            return true;
        if (field.at(i) == '\n' && (i == 0 || field.at(i - 1) != '\r'))
            return true;
    }
    return false;
}

// Whether the main window could have written these records: every question has a text and
// every line break is a CR LF.
bool writableByProgram(const QByteArray& records) {
    for (qsizetype r = 0; r < records.size(); r += RegPre::RecordLength) {
        if (cp1252::decode(records.mid(r, RegPre::FieldLength)).trimmed().isEmpty())
            return false;
        for (int f = 0; f < 4; ++f) {
            if (hasLoneBreak(records.mid(r + f * RegPre::FieldLength, RegPre::FieldLength)))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TopicReport report = checkTopic(bytes);
    if (report.wholeRecords != bytes.size() / RegPre::RecordLength ||
        report.strayBytes != bytes.size() % RegPre::RecordLength)
        std::abort();

    for (qint64 r = 0; r < report.wholeRecords; ++r) {
        const QByteArray record = bytes.mid(r * RegPre::RecordLength, RegPre::RecordLength);
        if (RegPre::fromBytes(record).toBytes() != record)
            std::abort();
    }
    // A record cut short by the end of the file reads as spaces where bytes are missing.
    const QByteArray tail = bytes.right(report.strayBytes);
    if (RegPre::fromBytes(tail).toBytes() !=
        tail + QByteArray(RegPre::RecordLength - tail.size(), ' '))
        std::abort();

    const QByteArray whole = bytes.left(qsizetype(report.questions) * RegPre::RecordLength);
    const CsvQuestions back = readQuestionsCsv(writeQuestionsCsv(TopicFile(bytes).allTexts()));
    if (writableByProgram(whole) && (!back.problems.isEmpty() || back.records != whole))
        std::abort();
    return 0;
}
