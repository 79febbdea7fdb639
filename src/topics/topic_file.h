#pragma once

#include "platform/safe_write.h"
#include "topics/modarch.h"
#include "topics/regpre.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

#include <array>
#include <map>
#include <memory>

namespace trasvelo {

// A topic file as whole records, for every reader and maker of topics but the main window's
// (which reads and writes one record at a time through ModArch): the one place outside
// ModArch that knows a topic's bytes. A file holds records of RegPre::RecordLength bytes; a
// stray tail is what follows the last whole record; the program works with at most
// MaxQuestionsInFile records.

// The most questions a topic holds for the program (its count is a 16-bit number).
constexpr int MaxQuestionsInFile = ModArch::MaxRecords;

// The most questions that adding puts into one topic. A session keeps one entry per failed
// question in a list of 125, so a topic never holds more than that through the main window's
// adding, nor through an import that adds to a topic.
constexpr int MaxPreguntas = 125;

// "1 pregunta", "12 preguntas".
QString questionCount(qint64 n);

// A question's four texts as its record holds them, each without the fill spaces at the end
// of its field: the question, the right answer, the two wrong ones.
using TopicTexts = std::array<QString, 4>;

class TopicFile {
  public:
    TopicFile() = default;
    // The bytes of a topic file, every one of them; `path` is where they were read from.
    explicit TopicFile(QByteArray bytes, QString path = QString());

    // Reads the whole file at `path` into `topic` (platform/safe_write's readWholeFile, with
    // the version of the file read). "" or the Spanish description of the failure.
    static QString read(const QString& path, TopicFile& topic, FileVersion* version = nullptr);

    // What a file of `length` bytes holds: its whole records, the count the program works
    // with, and the bytes of its stray tail.
    static qint64 wholeRecordsIn(qint64 length) { return length / RegPre::RecordLength; }
    static int countIn(qint64 length);
    static int strayBytesIn(qint64 length) { return int(length % RegPre::RecordLength); }

    const QString& path() const { return path_; }
    QString fileName() const; // without its folder, as reports and the journal name it
    const QByteArray& bytes() const { return bytes_; }
    qint64 length() const { return bytes_.size(); }

    qint64 wholeRecords() const { return wholeRecordsIn(length()); }
    int count() const { return countIn(length()); }
    int strayBytes() const { return strayBytesIn(length()); }
    // Whole records past MaxQuestionsInFile, which the program never sees.
    bool beyondCount() const { return wholeRecords() > count(); }

    // Record `i` (from 0, below wholeRecords()), in the topic's bytes: valid while the topic
    // lives.
    QByteArrayView record(qint64 i) const;
    // Field `f` (0 to 3) of record `i`, its 600 bytes.
    QByteArrayView field(qint64 i, int f) const;
    // The four texts of record `i`.
    TopicTexts texts(qint64 i) const;
    // The texts of the records the program works with, in order.
    QList<TopicTexts> allTexts() const;
    // The bytes of the records the program works with: the file without its stray tail and
    // the records past the count.
    QByteArray records() const;

  private:
    QByteArray bytes_;
    QString path_;
};

// A record being made from four texts (or four fields already in Windows-1252), each filled
// with spaces to its 600 bytes.
class TopicRecord {
  public:
    TopicRecord();
    // Stores `text` in field `f` (topics/field_text's storeField): "" or why it does not fit,
    // and then the field is left as it was.
    QString store(int f, const QString& text);
    // Stores the bytes of a field (at most RegPre::FieldLength), filled with spaces.
    void storeBytes(int f, QByteArrayView bytes);
    bool sameField(int f, int g) const;
    QByteArrayView bytes() const { return QByteArrayView(bytes_.data(), bytes_.size()); }
    // Appends the record to a topic's records, their room doubled whenever it runs out.
    void appendTo(QByteArray& records) const;

  private:
    std::array<char, RegPre::RecordLength> bytes_;
};

// Adds whole records to the end of the topic at `path`, in place and under its write lock, as
// the main window saves a question (platform/safe_write's appendRecords), when the topic then
// holds at most `most`.
Appended appendTopicRecords(const QString& path, const QByteArray& records, int most);

// Room for `count` records in `records`, taken at once rather than grown by copies.
void reserveRecords(QByteArray& records, qsizetype count);

// Records read one at a time from topic files by their number, each file opened once: for a
// reader that wants a few records of many topics without reading them whole.
class RecordReader {
  public:
    // Record `number` (from 1) of the file at `path` into `record`: false when the file cannot
    // be read or has no such whole record.
    bool read(const QString& path, int number, QByteArray& record);

  private:
    std::map<QString, std::unique_ptr<QFile>> open_;
};

} // namespace trasvelo
