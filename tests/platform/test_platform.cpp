// The platform layer: the second-instance lock, the file system's failures, random numbers.
#include "platform/posix_file_system.h"
#include "platform/real_services.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace trasvelo;

// Checks the platform services against the real system: lock files, folders, links, pipes and
// child processes are made for real. Qt Test calls the private slots one by one, and a slot ending
// in _data fills the table for its namesake. No state is shared between tests, as each builds its
// own objects and, where it writes files, its own temporary folder. File failures are compared as
// the plain numbers the program uses.
class TestPlatform : public QObject {
    Q_OBJECT
  private slots:
    void secondCopyFindsTheLock();
    void staleLockOfACrashedCopyIsTakenOver();
    void unusableLockPlaceDoesNotRefuseTheStart();
    void openFailuresGiveTheirNumbers();
    void errnoValuesMapToNumbers_data();
    void errnoValuesMapToNumbers();
    void storedNameFindsOtherLetterCase();
    void randomNumbersStayInRange();
    void reseedsInTheSameInstantGiveNewNumbers();
    void starterRunsWithoutAShell();
};

void TestPlatform::secondCopyFindsTheLock() {
    QTemporaryDir dir;
    const QString path = dir.filePath("trasvelo.lock");
    LockFileGuard first(path);
    QVERIFY(!first.anotherInstanceRunning());
    LockFileGuard second(path);
    QVERIFY(second.anotherInstanceRunning());
    first.release();
    // The same guard is asked again, so its answer must follow the lock's present state and not
    // the one found earlier.
    QVERIFY(!second.anotherInstanceRunning());
}

void TestPlatform::unusableLockPlaceDoesNotRefuseTheStart() {
    // The folder does not exist, so no lock file can be made there; that failure must not count as
    // another copy running.
    LockFileGuard guard(QStringLiteral("/no-existe/trasvelo.lock"));
    QVERIFY(!guard.anotherInstanceRunning());
}

void TestPlatform::staleLockOfACrashedCopyIsTakenOver() {
    QTemporaryDir dir;
    const QString path = dir.filePath("trasvelo.lock");
    // A lock file whose owner has long gone, as a crash leaves it.
    QProcess gone;
    gone.start("true");
    QVERIFY(gone.waitForFinished());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Three lines: a process number, the program's name and this machine's name. QProcess gives 0
    // as the number of a finished process, hence the fallback.
    f.write(QByteArray::number(gone.processId() ? gone.processId() : 999999) + "\ntrasvelo\n" +
            QSysInfo::machineHostName().toUtf8() + "\n");
    // Closing flushes QFile's buffer, so the guard finds the full text on disk.
    f.close();
    LockFileGuard guard(path);
    QVERIFY(!guard.anotherInstanceRunning());
}

void TestPlatform::openFailuresGiveTheirNumbers() {
    QTemporaryDir dir;
    PosixFileSystem fs;
    std::unique_ptr<OpenFile> file;
    QCOMPARE(fs.openRandom(dir.filePath("no/such/folder.pre"), file), 76);
    QVERIFY(QDir(dir.path()).mkdir("carpeta.pre"));
    QCOMPARE(fs.openRandom(dir.filePath("carpeta.pre"), file), 75);
    QCOMPARE(fs.openRandom(QString(), file), 52);
    // A dangling link is not followed to make a file elsewhere.
    const QString outside = dir.filePath("fuera/destino.pre");
    // The link's target folder has to exist, or creating a file through the link would fail anyway
    // and the check below would prove nothing.
    QVERIFY(QDir(dir.path()).mkdir("fuera"));
    QVERIFY(QFile::link(outside, dir.filePath("Enlace.pre")));
    QCOMPARE(fs.openRandom(dir.filePath("Enlace.pre"), file), 75);
    QVERIFY(!QFile::exists(outside));
    // A pipe is no topic file either.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("Tubo.pre")).constData(), 0644) == 0);
    QCOMPARE(fs.openRandom(dir.filePath("Tubo.pre"), file), 75);
    QVERIFY(!file);
    QVERIFY(!fs.exists(dir.filePath("carpeta.pre"))); // a folder is no topic file
}

void TestPlatform::errnoValuesMapToNumbers_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("number");
    QTest::newRow("EACCES") << EACCES << 70;
    QTest::newRow("EROFS") << EROFS << 75;
    QTest::newRow("EMFILE") << EMFILE << 67;
    QTest::newRow("ENOSPC") << ENOSPC << 61;
    QTest::newRow("ENXIO") << ENXIO << 68;
    QTest::newRow("ENOENT") << ENOENT << 76;
    QTest::newRow("EIO") << EIO << 57;
}

void TestPlatform::errnoValuesMapToNumbers() {
    QFETCH(int, err);
    QFETCH(int, number);
    QCOMPARE(fileErrorFromErrno(err), number);
    // Each number in the table must also have a text to show.
    QVERIFY(!describeFileError(number).isEmpty());
}

void TestPlatform::storedNameFindsOtherLetterCase() {
    QTemporaryDir dir;
    QFile(dir.filePath("Historia.pre")).open(QIODevice::WriteOnly);
    PosixFileSystem fs;
    const QString folder = dir.path() + '/';
    // The answer is the name as stored on disk, not as asked for; with no match it is empty.
    QCOMPARE(storedName(fs, folder, "historia.PRE"), QStringLiteral("Historia.pre"));
    QCOMPARE(storedName(fs, folder, "Historia.pre"), QStringLiteral("Historia.pre"));
    QCOMPARE(storedName(fs, folder, "Geografia.pre"), QString());
}

void TestPlatform::randomNumbersStayInRange() {
    TimeSeededRandom r;
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        if (i % 100 == 0)
            r.reseedFromTimeOfDay();
        const double v = r.next();
        // This must come before the count: a value of 1.0 would index seen[3], past the end.
        QVERIFY(v >= 0.0 && v < 1.0);
        // Sorts the draw into thirds: 0.5 gives int(1.5), so slot 1. Even draws put about 1000 in
        // each, well above the 500 asked.
        ++seen[int(3 * v)];
    }
    for (int s : seen)
        QVERIFY(s > 500);
}

void TestPlatform::reseedsInTheSameInstantGiveNewNumbers() {
    // Printing reseeds before every question in a tight loop.
    TimeSeededRandom r;
    QSet<double> firsts;
    for (int i = 0; i < 50; ++i) {
        r.reseedFromTimeOfDay();
        firsts.insert(r.next());
    }
    // The set drops duplicates, so 50 entries mean that no reseed repeated an earlier first
    // number.
    QCOMPARE(firsts.size(), 50);
}

void TestPlatform::starterRunsWithoutAShell() {
    QTemporaryDir dir;
    ProcessStarter starter;
    // An argument full of shell syntax is one plain argument.
    const QString marker = dir.filePath("hecho; touch otro $(touch tercero)");
    QCOMPARE(starter.start("touch", {marker}), 0);
    // The file may appear only after start() has returned, so this polls for it.
    QTRY_VERIFY(QFile::exists(marker));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    QCOMPARE(starter.start("no-existe-este-programa", {}), 53);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
