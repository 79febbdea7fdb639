/*
 * Examines the bytes of a topic file and gathers what is wrong with them as lines of Spanish text.
 * checkTopic takes the sizes from a TopicFile, then walks the whole records once, noting record
 * numbers in one NumberList for each of the four fields and one more for unassigned bytes. Those
 * lists become problem lines after the walk, so a kind of problem gives a single line however many
 * records show it.
 */
#include "banks/topic_check.h"

#include "topics/topic_file.h"

#include <QList>

namespace trasvelo::banks {
namespace {

// The record numbers where a problem was seen, listed briefly.
class NumberList {
  public:
    void add(qint64 n) {
        // Keeps the first ten numbers while total_ goes on counting: records 1 to 12 read "n.º 1,
        // 2, 3, 4, 5, 6, 7, 8, 9, 10… (12 en total)".
        if (numbers_.size() < Shown)
            numbers_.append(n);
        ++total_;
    }
    bool isEmpty() const { return total_ == 0; }
    QString text() const {
        QStringList parts;
        for (qint64 n : numbers_)
            parts.append(QString::number(n));
        QString out = QStringLiteral("n.º ") + parts.join(QStringLiteral(", "));
        if (total_ > numbers_.size())
            out += QStringLiteral("… (%1 en total)").arg(total_);
        return out;
    }

  private:
    static constexpr int Shown = 10;
    QList<qint64> numbers_;
    qint64 total_ = 0;
};

} // namespace

bool isUnassignedByte(unsigned char b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

TopicReport checkTopic(const QByteArray& bytes) {
    TopicReport report;
    const TopicFile topic(bytes);
    const qint64 length = topic.length();
    report.wholeRecords = topic.wholeRecords();
    report.questions = topic.count();
    report.strayBytes = topic.strayBytes();

    // A file of 4805 bytes holds two whole records (4800 bytes) and a tail of 5.
    if (report.strayBytes > 0)
        report.problems.append(
            QStringLiteral("cola suelta de %1 bytes tras la última pregunta completa (la "
                           "longitud, %2 bytes, no es múltiplo de 2400)")
                .arg(report.strayBytes)
                .arg(length));
    if (topic.beyondCount())
        report.problems.append(QStringLiteral("tiene %1; el programa solo usa las %2 primeras")
                                   .arg(questionCount(report.wholeRecords))
                                   .arg(MaxQuestionsInFile));

    static const char* const fieldNames[4] = {"pregunta", "respuesta correcta",
                                              "respuesta incorrecta 1", "respuesta incorrecta 2"};
    NumberList blank[4];
    NumberList unassigned;
    qint64 unassignedBytes = 0;
    // Every whole record, those past the count too: a file the program cuts short is checked
    // whole all the same.
    for (qint64 r = 0; r < report.wholeRecords; ++r) {
        const TopicTexts texts = topic.texts(r);
        for (int f = 0; f < 4; ++f) {
            // Trimming makes a field of nothing but spaces count as blank. Records are numbered
            // from 0 here and from 1 in the messages.
            if (texts[size_t(f)].trimmed().isEmpty())
                blank[f].add(r + 1);
        }
        // Lists a record once however many such bytes it has, while unassignedBytes counts them
        // one by one.
        bool seen = false;
        for (const char byte : topic.record(r)) {
            if (isUnassignedByte(static_cast<unsigned char>(byte))) {
                ++unassignedBytes;
                seen = true;
            }
        }
        if (seen)
            unassigned.add(r + 1);
    }
    for (int f = 0; f < 4; ++f) {
        if (!blank[f].isEmpty())
            report.problems.append(QStringLiteral("%1 en blanco: %2")
                                       .arg(QLatin1String(fieldNames[f]), blank[f].text()));
    }
    if (!unassigned.isEmpty())
        report.problems.append(
            QStringLiteral("%1 %2 sin carácter en Windows-1252 (0x81, 0x8D, 0x8F, 0x90 o 0x9D): %3")
                .arg(unassignedBytes)
                .arg(unassignedBytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"),
                     unassigned.text()));
    return report;
}

} // namespace trasvelo::banks
