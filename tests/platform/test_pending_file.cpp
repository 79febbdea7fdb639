// A new file that has no name until it is whole, on real files: unnamed where the file system
// has unnamed files, else under a temporary name held locked by its process; what a writer
// killed with SIGKILL leaves, and the next writer's removal of it.
#include "platform/pending_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trasvelo;

namespace {

// Every entry of a folder, hidden ones too.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const PendingFile& file, const QByteArray& bytes) {
    return ::write(file.fd(), bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size()) &&
           ::fsync(file.fd()) == 0;
}

} // namespace

class TestPendingFile : public QObject {
    Q_OBJECT
  private slots:
    void nothingIsNamedUntilPlaced_data();
    void nothingIsNamedUntilPlaced();
    void aKilledWriterLeavesNothingTheNextRunKeeps_data();
    void aKilledWriterLeavesNothingTheNextRunKeeps();
};

void TestPendingFile::nothingIsNamedUntilPlaced_data() {
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("an unnamed file") << true;
    QTest::newRow("a file system without unnamed files") << false;
}

void TestPendingFile::nothingIsNamedUntilPlaced() {
    QFETCH(bool, unnamed);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray target = folder + "/Historia.pre";
    {
        PendingFile file;
        QCOMPARE(file.open(folder, ".trasvelo-temario-", 0640, unnamed), 0);
        QCOMPARE(file.isUnnamed(), unnamed);
        QVERIFY(writeAll(file, "nuevo"));
        if (unnamed) {
            QCOMPARE(entries(dir), QStringList());
        } else {
            // A temporary name, held: another run cleaning the folder leaves it.
            QCOMPARE(entries(dir).size(), 1);
            QVERIFY(entries(dir).first().startsWith(".trasvelo-temario-"));
            removeLeftoverPendingFiles(folder);
            QCOMPARE(entries(dir).size(), 1);
        }
        QCOMPARE(file.placeAsNew(target), 0);
        QCOMPARE(entries(dir), QStringList{"Historia.pre"});
        QCOMPARE(read(dir.filePath("Historia.pre")), QByteArray("nuevo"));
        QCOMPARE(QFile::permissions(dir.filePath("Historia.pre")),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                     QFile::ReadGroup);
    }
    {
        // A new file never takes a name that is there already...
        PendingFile file;
        QCOMPARE(file.open(folder, ".trasvelo-temario-", std::nullopt, unnamed), 0);
        QVERIFY(writeAll(file, "otro"));
        QCOMPARE(file.placeAsNew(target), EEXIST);
        QCOMPARE(read(dir.filePath("Historia.pre")), QByteArray("nuevo"));
        // ...but replaces it when asked to.
        QCOMPARE(file.placeOver(target), 0);
        QCOMPARE(read(dir.filePath("Historia.pre")), QByteArray("otro"));
        QCOMPARE(entries(dir), QStringList{"Historia.pre"});
    }
    {
        // One never placed is gone with its writer.
        PendingFile file;
        QCOMPARE(file.open(folder, ".trasvelo-temario-", std::nullopt, unnamed), 0);
        QVERIFY(writeAll(file, "a medias"));
    }
    QCOMPARE(entries(dir), QStringList{"Historia.pre"});
}

void TestPendingFile::aKilledWriterLeavesNothingTheNextRunKeeps_data() {
    nothingIsNamedUntilPlaced_data();
}

// A writer killed while it writes (a process of its own, killed with SIGKILL): an unnamed
// file leaves nothing; a named one leaves its temporary file, which the next writer in the
// folder removes, and only that. (The next writer is not made here: a forked process draws
// the same random names as the test.)
void TestPendingFile::aKilledWriterLeavesNothingTheNextRunKeeps() {
    QFETCH(bool, unnamed);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t writer = ::fork();
    QVERIFY(writer >= 0);
    if (writer == 0) {
        PendingFile file;
        if (file.open(folder, ".trasvelo-temario-", std::nullopt, unnamed) == 0 &&
            writeAll(file, QByteArray(100000, 'x')))
            ::write(ready[1], "w", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
    ::close(ready[0]);
    ::kill(writer, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(writer, &status, 0), writer);
    QVERIFY(WIFSIGNALED(status));

    const QStringList left = entries(dir);
    QCOMPARE(left.size(), unnamed ? 0 : 1);
    QFile(dir.filePath("Historia.pre")).open(QIODevice::WriteOnly);
    QFile(dir.filePath(".trasvelo-ajeno")).open(QIODevice::WriteOnly);
    // What the next writer does first (PendingFile::open).
    removeLeftoverPendingFiles(folder);
    QCOMPARE(entries(dir), (QStringList{".trasvelo-ajeno", "Historia.pre"}));
}

QTEST_APPLESS_MAIN(TestPendingFile)
#include "test_pending_file.moc"
