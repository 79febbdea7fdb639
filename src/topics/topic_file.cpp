/*
 * Treats a topic as bytes in memory, cut by arithmetic into records of four fields. TopicFile
 * loads a file and narrows it to a record, a field and then decoded text. TopicRecord goes the
 * other way, building one record in a fixed array that is appended to a batch, which
 * appendTopicRecords adds to a file. RecordReader uses neither and reads single records from files
 * it keeps open.
 */
#include "topics/topic_file.h"

#include "topics/cp1252.h"
#include "topics/field_text.h"

#include <QFileInfo>

#include <cstring>

namespace trasvelo {

QString questionCount(qint64 n) {
    return n == 1 ? QStringLiteral("1 pregunta") : QStringLiteral("%1 preguntas").arg(n);
}

TopicFile::TopicFile(QByteArray bytes, QString path)
    : bytes_(std::move(bytes)), path_(std::move(path)) {}

QString TopicFile::read(const QString& path, TopicFile& topic, FileVersion* version) {
    QByteArray bytes;
    const QString error = readWholeFile(path, bytes, version);
    // A failed read leaves an empty topic that still knows its path; what `topic` held before is
    // gone.
    topic = TopicFile(error.isEmpty() ? bytes : QByteArray(), path);
    return error;
}

int TopicFile::countIn(qint64 length) {
    return int(qMin<qint64>(wholeRecordsIn(length), MaxQuestionsInFile));
}

QString TopicFile::fileName() const {
    return QFileInfo(path_).fileName();
}

QByteArrayView TopicFile::record(qint64 i) const {
    return QByteArrayView(bytes_.constData() + i * RegPre::RecordLength, RegPre::RecordLength);
}

QByteArrayView TopicFile::field(qint64 i, int f) const {
    // Field 2 of record 1 is bytes 1200 to 1799 of that record, or 3600 to 4199 of the file.
    return record(i).sliced(qsizetype(f) * RegPre::FieldLength, RegPre::FieldLength);
}

TopicTexts TopicFile::texts(qint64 i) const {
    TopicTexts texts;
    for (int f = 0; f < 4; ++f) {
        QByteArrayView bytes = field(i, f);
        qsizetype length = bytes.size();
        // Trimmed before decoding, so the padding is never converted; a field of spaces alone
        // gives an empty text.
        while (length > 0 && bytes.at(length - 1) == ' ')
            --length;
        texts[size_t(f)] = cp1252::decode(bytes.first(length).toByteArray());
    }
    return texts;
}

QList<TopicTexts> TopicFile::allTexts() const {
    QList<TopicTexts> out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out.append(texts(i));
    return out;
}

QByteArray TopicFile::records() const {
    const qsizetype length = qsizetype(count()) * RegPre::RecordLength;
    // With nothing to leave out, the result shares the topic's own buffer instead of copying it.
    return length == bytes_.size() ? bytes_ : bytes_.first(length);
}

TopicRecord::TopicRecord() {
    bytes_.fill(' ');
}

QString TopicRecord::store(int f, const QString& text) {
    return storeField(text, bytes_.data() + f * RegPre::FieldLength);
}

void TopicRecord::storeBytes(int f, QByteArrayView bytes) {
    const qsizetype length = qMin<qsizetype>(bytes.size(), RegPre::FieldLength);
    char* field = bytes_.data() + f * RegPre::FieldLength;
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (length > 0)
        std::memcpy(field, bytes.data(), size_t(length));
    std::memset(field + length, ' ', size_t(RegPre::FieldLength - length));
}

bool TopicRecord::sameField(int f, int g) const {
    // Compares the padded bytes, so letter case counts but a difference in trailing spaces does
    // not.
    return std::memcmp(bytes_.data() + f * RegPre::FieldLength,
                       bytes_.data() + g * RegPre::FieldLength, RegPre::FieldLength) == 0;
}

void TopicRecord::appendTo(QByteArray& records) const {
    appendGrowing(records, bytes());
}

Appended appendTopicRecords(const QString& path, const QByteArray& records, int most) {
    return appendRecords(path, records, RegPre::RecordLength, most);
}

void reserveRecords(QByteArray& records, qsizetype count) {
    records.reserve(count * RegPre::RecordLength);
}

bool RecordReader::read(const QString& path, int number, QByteArray& record) {
    // The first request for a path creates a null entry. A file that fails to open keeps its
    // closed QFile here, so later calls return false without trying again.
    std::unique_ptr<QFile>& file = open_[path];
    if (!file) {
        file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return false;
    }
    if (!file->isOpen() || !file->seek(qint64(number - 1) * RegPre::RecordLength))
        return false;
    record = file->read(RegPre::RecordLength);
    // A seek past the end can succeed, so the size read is what shows that the whole record
    // exists.
    return record.size() == RegPre::RecordLength;
}

} // namespace trasvelo
