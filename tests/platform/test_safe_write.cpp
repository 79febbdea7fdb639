// Replacing a topic that `importar --añadir` extends, on real files: a change made to the
// topic between its reading and the rename, even one that keeps its length, must never be
// overwritten by the older copy.
#include "harness.h"

#include "platform/safe_write.h"
#include "topics/regpre.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

QByteArray record(const QString& q) {
    RegPre r;
    r.set(q, QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"));
    return r.toBytes();
}

QStringList entries(const ProgramFolder& folder) {
    return QDir(folder.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool setModificationTime(const QByteArray& path, timespec when) {
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    return ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

// Writes `bytes` at `offset` of the file, in place, as the main window saves a question.
bool writeInPlace(const QByteArray& path, qint64 offset, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(offset)) ==
                         ssize_t(bytes.size());
    return ::close(fd) == 0 && written;
}

// Historia.pre of two questions, with a time of its own (nanoseconds too, as ext4 and tmpfs
// keep them), read as `old` of version `read`.
void readTwoQuestions(const ProgramFolder& folder, QByteArray& old, FileVersion& read) {
    folder.writeBytes("Historia.pre", record("Uno") + record("Dos"));
    QVERIFY(setModificationTime(QFile::encodeName(folder.file("Historia.pre")),
                                {1700000000, 500000000}));
    QCOMPARE(readWholeFile(folder.file("Historia.pre"), old, &read), QString());
    QCOMPARE(old, record("Uno") + record("Dos"));
}

// What happens to the topic between its reading and its replacement.
enum class Meanwhile {
    Nothing,
    RecordRewrittenSameLength, // a question edited in the main window
    OnlyNanosecondsDiffer,     // a rewrite within the same second
    QuestionAdded,
    ReplacedBySameBytesAndTime, // another file renamed into place
};

} // namespace

Q_DECLARE_METATYPE(Meanwhile)

class TestSafeWrite : public QObject {
    Q_OBJECT
  private slots:
    void replacingRefusesATopicChangedSinceItWasRead_data();
    void replacingRefusesATopicChangedSinceItWasRead();
    void replacingWaitsForASaveAndKeepsIt();
};

void TestSafeWrite::replacingRefusesATopicChangedSinceItWasRead_data() {
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::newRow("nothing") << Meanwhile::Nothing;
    QTest::newRow("a record rewritten, same length, later time")
        << Meanwhile::RecordRewrittenSameLength;
    QTest::newRow("only the nanoseconds of the time differ") << Meanwhile::OnlyNanosecondsDiffer;
    QTest::newRow("a question added") << Meanwhile::QuestionAdded;
    QTest::newRow("another file, same bytes and time") << Meanwhile::ReplacedBySameBytesAndTime;
}

void TestSafeWrite::replacingRefusesATopicChangedSinceItWasRead() {
    QFETCH(Meanwhile, meanwhile);
    ProgramFolder folder;
    const QString topic = folder.file("Historia.pre");
    const QByteArray path = QFile::encodeName(topic);
    QByteArray old;
    FileVersion read;
    readTwoQuestions(folder, old, read);
    QCOMPARE(read.size, off_t(old.size()));

    switch (meanwhile) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::RecordRewrittenSameLength:
        QVERIFY(writeInPlace(path, RegPre::RecordLength, record("Dos, corregida")));
        QVERIFY(setModificationTime(path, {1700000001, 500000000}));
        break;
    case Meanwhile::OnlyNanosecondsDiffer:
        QVERIFY(writeInPlace(path, 0, record("Uno, corregida")));
        QVERIFY(setModificationTime(path, {1700000000, 500000001}));
        break;
    case Meanwhile::QuestionAdded:
        QVERIFY(writeInPlace(path, old.size(), record("Tres")));
        QVERIFY(setModificationTime(path, read.modified));
        break;
    case Meanwhile::ReplacedBySameBytesAndTime: {
        folder.writeBytes("otro", old);
        const QByteArray other = QFile::encodeName(folder.file("otro"));
        QVERIFY(setModificationTime(other, read.modified));
        QCOMPARE(::rename(other.constData(), path.constData()), 0);
        break;
    }
    }
    const QByteArray current = folder.readBytes("Historia.pre");
    const QStringList before = entries(folder);
    const QString changed =
        QStringLiteral("el temario ha cambiado mientras se preparaba; no se ha tocado");
    const bool refused = meanwhile != Meanwhile::Nothing;

    QCOMPARE(replaceRefusal(topic, read), refused ? changed : QString());
    const QByteArray extended = old + record("Nueva");
    QCOMPARE(replaceFile(topic, extended, read), refused ? changed : QString());
    QCOMPARE(folder.readBytes("Historia.pre"), refused ? current : extended);
    QCOMPARE(entries(folder), before); // no temporary file left behind
}

// The main window is saving a question, holding the topic's write lock, when a replacement
// comes to its last check: the replacement waits for the save to end, sees it, and refuses,
// instead of putting its copy in place while the save goes into the old file.
void TestSafeWrite::replacingWaitsForASaveAndKeepsIt() {
    ProgramFolder folder;
    const QString topic = folder.file("Historia.pre");
    const QByteArray path = QFile::encodeName(topic);
    QByteArray old;
    FileVersion read;
    readTwoQuestions(folder, old, read);
    const QStringList before = entries(folder);

    const int window = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(window >= 0);
    QCOMPARE(::flock(window, LOCK_EX), 0);
    std::thread saving([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const QByteArray edited = record("Dos, corregida");
        ::pwrite(window, edited.constData(), size_t(edited.size()), RegPre::RecordLength);
        ::fdatasync(window);
        ::flock(window, LOCK_UN);
    });
    const QString result = replaceFile(topic, old + record("Nueva"), read);
    saving.join();
    ::close(window);
    QCOMPARE(result,
             QStringLiteral("el temario ha cambiado mientras se preparaba; no se ha tocado"));
    QCOMPARE(folder.readBytes("Historia.pre"), record("Uno") + record("Dos, corregida"));
    QCOMPARE(entries(folder), before);
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "test_safe_write.moc"
