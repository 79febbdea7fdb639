// Backups to drive A or B through the real main window. Temporary folders stand for the
// drives (TRASVELO_UNIDAD_A, TRASVELO_UNIDAD_B) and the copies are real. A full or
// write-protected medium is a real tmpfs mounted on the drive's folder (skipped where
// mounting is not allowed); only the failures that cannot be made here are injected.
#include "harness.h"

#include "explanations/explanation_store.h"
#include "maintenance/maintenance_rules.h"
#include "platform/file_maintenance.h"
#include "platform/file_system.h"
#include "resources/catalogue.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// The composed access message, as the user reads it.
const QString kAccessMessage = QStringLiteral(
    "Acceso a archivo infructuoso.  Verifique: Atributo no sea solo lectura, disco esté "
    "protegido o que archivo esté en uso.,otra causa puede ser que anteriormente intentó "
    "imprimir y se produjo un error(Si es ésto último cierre programas, reinicie windows y "
    "reincida.)");

// A folder that stands for a drive while it lives: "medio" in a temporary folder.
class Drive {
  public:
    explicit Drive(const char* variable, bool present = true) : variable_(variable) {
        path_ = dir_.filePath(QStringLiteral("medio"));
        if (present)
            QDir().mkpath(path_);
        qputenv(variable_, QFile::encodeName(path_));
    }
    ~Drive() { qunsetenv(variable_); }
    // A real medium of `kib` KiB in the drive. False where it cannot be mounted.
    bool insertSmallMedium(int kib) { return mount_.smallMedium(path_, kib); }
    // The medium in the drive becomes write-protected.
    bool writeProtect() { return mount_.makeReadOnly(); }
    // The medium is taken out of the drive: its folder is no longer where the drive looks.
    // Returns where its files are now.
    QString pullOut() {
        const QString away = dir_.filePath(QStringLiteral("fuera"));
        return QDir().rename(path_, away) ? away : QString();
    }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    QStringList entries() const { return entriesOf(path_); }
    static QStringList entriesOf(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QByteArray read(const QString& name) const { return readFile(file(name)); }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        QVERIFY(f.flush());
    }

  private:
    const char* variable_;
    QTemporaryDir dir_;
    QString path_;
    TestMount mount_; // unmounted before the folder goes
};

void expectLetterAndDisk(Harness& h, const QString& letter) {
    h.prompter.expectInput(msg(44), letter);
    h.prompter.expectMessage(msg(15), MsgButtons::OkCancel, MsgIcon::Information);
}

// Three topics, a.pre, b.pre and c.pre, of 1, 2 and 3 questions.
void writeThreeTopics(Harness& h) {
    h.folder.writeNumberedTopic(QStringLiteral("a.pre"), 1);
    h.folder.writeNumberedTopic(QStringLiteral("b.pre"), 2);
    h.folder.writeNumberedTopic(QStringLiteral("c.pre"), 3);
}

} // namespace

class TestMaintenanceBackup : public QObject {
    Q_OBJECT
  private slots:
    void driveLetterAnswers_data();
    void driveLetterAnswers();
    void noTopicsToCopy();
    void diskNoticeCancelled();
    void completeCopyGoesOnAfterAFullDisk();
    void nextFileGoesToTheMediumNowInTheDrive();
    void missingDriveEndsTheCopy_data();
    void missingDriveEndsTheCopy();
    void otherFailuresEndTheCopy_data();
    void otherFailuresEndTheCopy();
    void oldBackupSurvivesAFailedCopy();
    void partialCopyOfTheChosenTopic();
    void partialCopyOntoAFullDisk();
    void nearlyFullMedium_data();
    void nearlyFullMedium();
    void leftoverTemporariesAreRemoved();
    void folderFlushOfTheMedium_data();
    void folderFlushOfTheMedium();
    void copyReplacesAndLeavesNoTemporary();
    void copyFailuresOfTheRealLayer();
    void drivesAreLookedUpOnEveryCall();
    void theExplanationsAreNoTopicAndOutliveOne();
};

void TestMaintenanceBackup::driveLetterAnswers_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("drive"); // "" when the command ends at the letter
    QTest::newRow("a") << QStringList{"a"} << "A";
    QTest::newRow("refused, then B") << QStringList{"c", "A:", "aa", " a", "B"} << "B";
    QTest::newRow("refused, then cancelled") << QStringList{"x", ""} << "";
    QTest::newRow("cancelled") << QStringList{""} << "";
}

void TestMaintenanceBackup::driveLetterAnswers() {
    QFETCH(QStringList, answers);
    QFETCH(QString, drive);
    Drive a("TRASVELO_UNIDAD_A");
    Drive b("TRASVELO_UNIDAD_B");
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("historia.pre"), 1);
    for (const QString& answer : answers)
        h.prompter.expectInput(msg(44), answer);
    if (!drive.isEmpty())
        h.prompter.expectMessage(msg(15), MsgButtons::OkCancel, MsgIcon::Information);
    h.main->MenCopTot->trigger();
    const QStringList copied{QStringLiteral("historia.pre")};
    QCOMPARE(a.entries(), drive == "A" ? copied : QStringList());
    QCOMPARE(b.entries(), drive == "B" ? copied : QStringList());
}

void TestMaintenanceBackup::noTopicsToCopy() {
    Drive a("TRASVELO_UNIDAD_A");
    Harness h;
    QVERIFY(h.start());
    h.folder.writeBytes(QStringLiteral("notas.txt"), "no es un temario");
    h.prompter.expectMessage(msg(52), MsgButtons::OkCancel, MsgIcon::Critical, MsgAnswer::Ok);
    h.main->MenCopTot->trigger();
    QVERIFY(a.entries().isEmpty());
    QVERIFY(h.fileMaintenance.copies.isEmpty());
}

void TestMaintenanceBackup::diskNoticeCancelled() {
    Drive a("TRASVELO_UNIDAD_A");
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    h.prompter.expectInput(msg(44), QStringLiteral("A"));
    h.prompter.expectMessage(msg(15), MsgButtons::OkCancel, MsgIcon::Information,
                             MsgAnswer::Cancel);
    h.main->MenCopTot->trigger();
    QVERIFY(a.entries().isEmpty());
}

void TestMaintenanceBackup::completeCopyGoesOnAfterAFullDisk() {
    // A medium of three 4 KiB pages holding an older copy of b (one page). a takes one page;
    // b needs three, more than the page left and the old copy's together, so the old copy
    // stays; c fits in the last page.
    Drive a("TRASVELO_UNIDAD_A");
    if (!a.insertSmallMedium(12))
        QSKIP(NoMountHere);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("a.pre"), 1);
    h.folder.writeNumberedTopic(QStringLiteral("b.pre"), 4);
    h.folder.writeNumberedTopic(QStringLiteral("c.pre"), 1);
    a.write(QStringLiteral("b.pre"), "copia anterior de b");
    expectLetterAndDisk(h, QStringLiteral("a"));
    h.prompter.expectMessage(msg(36), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCopTot->trigger();
    // The second is not tried again; the third goes on.
    QCOMPARE(h.fileMaintenance.copies,
             (QStringList{a.file("a.pre"), a.file("b.pre"), a.file("c.pre")}));
    QCOMPARE(a.entries(), (QStringList{"a.pre", "b.pre", "c.pre"}));
    QCOMPARE(a.read(QStringLiteral("a.pre")), h.folder.readBytes(QStringLiteral("a.pre")));
    QCOMPARE(a.read(QStringLiteral("b.pre")), QByteArray("copia anterior de b"));
    QCOMPARE(a.read(QStringLiteral("c.pre")), h.folder.readBytes(QStringLiteral("c.pre")));
}
void TestMaintenanceBackup::nextFileGoesToTheMediumNowInTheDrive() {
    Drive a("TRASVELO_UNIDAD_A");
    QTemporaryDir another;
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    h.fileMaintenance.copyErrorAt[2] = fileerr::DiskFull;
    // The user puts another disk in while "disk full" is shown.
    h.fileMaintenance.onCopy = [&](int n) {
        if (n == 2)
            qputenv("TRASVELO_UNIDAD_A", QFile::encodeName(another.path()));
    };
    expectLetterAndDisk(h, QStringLiteral("A"));
    h.prompter.expectMessage(msg(36), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCopTot->trigger();
    QCOMPARE(a.entries(), QStringList{QStringLiteral("a.pre")});
    QCOMPARE(QDir(another.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("c.pre")});
}

void TestMaintenanceBackup::missingDriveEndsTheCopy_data() {
    QTest::addColumn<bool>("mediumThere");
    QTest::newRow("no medium in the drive") << false;
    QTest::newRow("medium gone during the first copy") << true;
}

void TestMaintenanceBackup::missingDriveEndsTheCopy() {
    QFETCH(bool, mediumThere);
    Drive a("TRASVELO_UNIDAD_A", mediumThere);
    if (mediumThere)
        a.write(QStringLiteral("a.pre"), "copia anterior de a");
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    QString pulledOut;
    // The user takes the medium out as the first copy starts.
    if (mediumThere)
        h.fileMaintenance.onCopy = [&](int n) {
            if (n == 1)
                pulledOut = a.pullOut();
        };
    expectLetterAndDisk(h, QStringLiteral("A"));
    h.prompter.expectMessage(msg(37), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCopTot->trigger();
    // The remaining files are not tried.
    QCOMPARE(h.fileMaintenance.copies.size(), mediumThere ? 1 : 0);
    if (mediumThere) {
        QVERIFY(!pulledOut.isEmpty());
        QCOMPARE(Drive::entriesOf(pulledOut), QStringList{QStringLiteral("a.pre")});
        QCOMPARE(Drive::readFile(pulledOut + QStringLiteral("/a.pre")),
                 QByteArray("copia anterior de a"));
    }
}
void TestMaintenanceBackup::otherFailuresEndTheCopy_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    // A real medium mounted read-only over an older copy of a.
    QTest::newRow("write-protected medium") << "protected" << kAccessMessage << int(MsgButtons::Ok);
    // Refused before the copy runs: the administrator running the tests may write anywhere.
    QTest::newRow("no permission") << "refused" << kAccessMessage << int(MsgButtons::Ok);
    // The topic file is deleted as its copy starts.
    QTest::newRow("topic vanished") << "vanished"
                                    << QStringLiteral("Error. No se encuentra el temario A.PRE "
                                                      "para copiarlo.")
                                    << int(MsgButtons::OkCancel);
}

void TestMaintenanceBackup::otherFailuresEndTheCopy() {
    QFETCH(QString, failure);
    QFETCH(QString, text);
    QFETCH(int, buttons);
    Drive a("TRASVELO_UNIDAD_A");
    if (failure == "protected") {
        if (!a.insertSmallMedium(64))
            QSKIP(NoMountHere);
        a.write(QStringLiteral("a.pre"), "copia anterior de a");
        QVERIFY(a.writeProtect());
    }
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    if (failure == "refused")
        h.fileMaintenance.copyErrorAt[1] = fileerr::PermissionDenied;
    if (failure == "vanished")
        h.fileMaintenance.onCopy = [&](int n) {
            if (n == 1)
                h.folder.remove(QStringLiteral("a.pre"));
        };
    expectLetterAndDisk(h, QStringLiteral("a"));
    h.prompter.expectMessage(text, MsgButtons(buttons), MsgIcon::Critical, MsgAnswer::Ok);
    h.main->MenCopTot->trigger();
    QCOMPARE(h.fileMaintenance.copies.size(), 1);
    if (failure == "protected") {
        QCOMPARE(a.entries(), QStringList{QStringLiteral("a.pre")});
        QCOMPARE(a.read(QStringLiteral("a.pre")), QByteArray("copia anterior de a"));
    }
    if (failure == "vanished")
        QCOMPARE(a.entries(), QStringList());
}

void TestMaintenanceBackup::oldBackupSurvivesAFailedCopy() {
    // A real failure halfway through the copy: the process may not write files longer than
    // 4096 bytes, and the topic is 7200.
    Drive a("TRASVELO_UNIDAD_A");
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("historia.pre"), 3);
    const QByteArray old = h.folder.readBytes(QStringLiteral("historia.pre")).left(2400);
    a.write(QStringLiteral("historia.pre"), old);
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("historia.pre")));
    expectLetterAndDisk(h, QStringLiteral("a"));
    h.prompter.expectMessage(kAccessMessage, MsgButtons::Ok, MsgIcon::Critical);

    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    h.main->MenCopPar->trigger();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    QCOMPARE(a.read(QStringLiteral("historia.pre")), old);
    QCOMPARE(a.entries(), QStringList{QStringLiteral("historia.pre")}); // no temporary left
}

void TestMaintenanceBackup::partialCopyOfTheChosenTopic() {
    Drive b("TRASVELO_UNIDAD_B");
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    b.write(QStringLiteral("b.pre"), "copia anterior");
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("b.pre")));
    expectLetterAndDisk(h, QStringLiteral("b"));
    h.main->MenCopPar->trigger();
    // Replaced without a question.
    QCOMPARE(b.entries(), QStringList{QStringLiteral("b.pre")});
    QCOMPARE(b.read(QStringLiteral("b.pre")), h.folder.readBytes(QStringLiteral("b.pre")));
    QCOMPARE(h.arch.NomTem, QStringLiteral("b.pre"));
    QVERIFY(!h.arch.isOpen());
}

void TestMaintenanceBackup::partialCopyOntoAFullDisk() {
    // Three pages of 4 KiB, one taken by another file; c needs three.
    Drive a("TRASVELO_UNIDAD_A");
    if (!a.insertSmallMedium(12))
        QSKIP(NoMountHere);
    a.write(QStringLiteral("otro.pre"), QByteArray(2400, 'o'));
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("c.pre"), 4);
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("c.pre")));
    expectLetterAndDisk(h, QStringLiteral("A"));
    h.prompter.expectMessage(msg(36), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCopPar->trigger();
    QCOMPARE(h.fileMaintenance.copies, QStringList{a.file("c.pre")});
    // Nothing of the failed copy is left, and the other file is untouched.
    QCOMPARE(a.entries(), QStringList{QStringLiteral("otro.pre")});
    QCOMPARE(a.read(QStringLiteral("otro.pre")), QByteArray(2400, 'o'));
}

void TestMaintenanceBackup::nearlyFullMedium_data() {
    // A medium of three 4 KiB pages. The topic historia.pre of `records` records (2400 bytes
    // each) is copied onto it; `onMedium` is there before, with the number of bytes of each.
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("onMedium");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("fits");
    // The old copy takes two pages, the new one needs two: they do not fit side by side, but
    // the new one fits in the old one's place, as a plain copy over it would.
    QTest::newRow("old copy in the way")
        << 3 << QStringList{"historia.pre"} << QList<int>{7200} << true;
    // An earlier copy cut short left its temporary file of two pages.
    QTest::newRow("leftover temporary in the way")
        << 3 << QStringList{".trasvelo.historia.pre.Ab12Z9"} << QList<int>{8192} << true;
    // Even without the old copy (one page) the new one (three pages) does not fit beside the
    // other file: the old copy stays.
    QTest::newRow("too big even without the old copy")
        << 4 << QStringList{"historia.pre", "otro.pre"} << QList<int>{2400, 2400} << false;
}

void TestMaintenanceBackup::nearlyFullMedium() {
    QFETCH(int, records);
    QFETCH(QStringList, onMedium);
    QFETCH(QList<int>, sizes);
    QFETCH(bool, fits);
    Drive a("TRASVELO_UNIDAD_A");
    if (!a.insertSmallMedium(12))
        QSKIP(NoMountHere);
    for (int i = 0; i < onMedium.size(); ++i)
        a.write(onMedium[i], QByteArray(sizes[i], 'v'));
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("historia.pre"), records);
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("historia.pre")));
    expectLetterAndDisk(h, QStringLiteral("a"));
    if (!fits)
        h.prompter.expectMessage(msg(36), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCopPar->trigger();
    if (fits) {
        QCOMPARE(a.entries(), QStringList{QStringLiteral("historia.pre")});
        QCOMPARE(a.read(QStringLiteral("historia.pre")),
                 h.folder.readBytes(QStringLiteral("historia.pre")));
    } else {
        onMedium.sort();
        QCOMPARE(a.entries(), onMedium);
        for (int i = 0; i < onMedium.size(); ++i)
            QCOMPARE(a.read(onMedium[i]), QByteArray(sizes[i], 'v'));
    }
}

void TestMaintenanceBackup::leftoverTemporariesAreRemoved() {
    // The program's own temporary copies left on the medium go with the next copy to it;
    // files of other names, and anything that is not a plain file, stay.
    Drive a("TRASVELO_UNIDAD_A");
    const QStringList leftovers{".trasvelo.b.pre.Ab12Z9", ".trasvelo.Mi tema.pre.000000"};
    const QStringList others{".b.pre.backup", ".trasvelo.notas", ".trasvelo.b.pre.abc",
                             "trasvelo.b.pre.Ab12Z9", "b.pre"};
    for (const QString& name : leftovers + others)
        a.write(name, "x");
    QVERIFY(QDir().mkpath(a.file(QStringLiteral(".trasvelo.c.pre.CARPET"))));
    QVERIFY(QFile::link(a.file(QStringLiteral("b.pre")),
                        a.file(QStringLiteral(".trasvelo.d.pre.ENLACE"))));
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("a.pre"), 1);
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("a.pre")));
    expectLetterAndDisk(h, QStringLiteral("a"));
    h.main->MenCopPar->trigger();
    QStringList expected = others + QStringList{"a.pre", ".trasvelo.d.pre.ENLACE"};
    expected.sort();
    QCOMPARE(a.entries(), expected);
    QVERIFY(QFileInfo(a.file(QStringLiteral(".trasvelo.c.pre.CARPET"))).isDir());
}

void TestMaintenanceBackup::folderFlushOfTheMedium_data() {
    QTest::addColumn<int>("flushErrno");
    QTest::addColumn<QString>("message"); // "" when the copy counts as done
    // The medium pulled out before the rename reached it: a failed copy.
    QTest::newRow("input/output error") << EIO << msg(37);
    QTest::newRow("full") << ENOSPC << msg(36);
    // File systems that cannot flush a folder at all: the copy is done.
    QTest::newRow("EINVAL") << EINVAL << QString();
    QTest::newRow("ENOTSUP") << ENOTSUP << QString();
    QTest::newRow("EROFS") << EROFS << QString();
}

void TestMaintenanceBackup::folderFlushOfTheMedium() {
    QFETCH(int, flushErrno);
    QFETCH(QString, message);
    Drive a("TRASVELO_UNIDAD_A");
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("historia.pre"), 2);
    h.fileMaintenance.real.folderFlushError = flushErrno;
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("historia.pre")));
    expectLetterAndDisk(h, QStringLiteral("a"));
    if (!message.isEmpty())
        h.prompter.expectMessage(message, MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCopPar->trigger();
    if (message.isEmpty())
        QCOMPARE(a.read(QStringLiteral("historia.pre")),
                 h.folder.readBytes(QStringLiteral("historia.pre")));
}
void TestMaintenanceBackup::copyReplacesAndLeavesNoTemporary() {
    QTemporaryDir source;
    QTemporaryDir medium;
    const QString from = source.filePath("tema.pre");
    const QString to = medium.filePath("tema.pre");
    {
        QFile f(from);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
        QFile old(to);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("viejo");
    }
    PosixFileMaintenance files;
    QCOMPARE(files.copyFile(from, to), 0);
    QFile copy(to);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray(5000, 'x'));
    QCOMPARE(QDir(medium.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("tema.pre")});
}

void TestMaintenanceBackup::copyFailuresOfTheRealLayer() {
    QTemporaryDir source;
    QTemporaryDir medium;
    PosixFileMaintenance files;
    // The topic is gone.
    QCOMPARE(files.copyFile(source.filePath("falta.pre"), medium.filePath("falta.pre")),
             fileerr::FileNotFound);
    // The medium's folder is gone.
    QFile f(source.filePath("tema.pre"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QCOMPARE(files.copyFile(f.fileName(), medium.filePath("no-hay/tema.pre")),
             fileerr::DeviceUnavailable);
    QVERIFY(QDir(medium.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Deleting a file that is already gone.
    QCOMPARE(files.removeFile(source.filePath("falta.pre")), fileerr::FileNotFound);
    // A pipe under the topic's name is no topic, and is never waited on (should the copy wait
    // on it after all, a writer that comes and goes lets it go, and the test fails).
    const QByteArray pipe = QFile::encodeName(source.filePath("tubo.pre"));
    QCOMPARE(::mkfifo(pipe.constData(), 0644), 0);
    auto copy = std::async(std::launch::async, [&] {
        return files.copyFile(source.filePath("tubo.pre"), medium.filePath("tubo.pre"));
    });
    if (copy.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        copy.wait();
        QFAIL("the copy waited on the pipe");
    }
    QCOMPARE(copy.get(), fileerr::FileNotFound);
    QVERIFY(QDir(medium.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestMaintenanceBackup::drivesAreLookedUpOnEveryCall() {
    MountedRemovableDrives drives;
    QTemporaryDir first, second;
    qputenv("TRASVELO_UNIDAD_A", QFile::encodeName(first.path()));
    QCOMPARE(drives.folderFor(QLatin1Char('a')), first.path() + QLatin1Char('/'));
    // Another medium in the drive: the next lookup finds it.
    qputenv("TRASVELO_UNIDAD_A", QFile::encodeName(second.path() + QLatin1Char('/')));
    QCOMPARE(drives.folderFor(QLatin1Char('A')), second.path() + QLatin1Char('/'));
    qputenv("TRASVELO_UNIDAD_A", QFile::encodeName(second.path() + QStringLiteral("/no-hay")));
    QCOMPARE(drives.folderFor(QLatin1Char('A')), QString());
    qunsetenv("TRASVELO_UNIDAD_A");
    QCOMPARE(drives.folderFor(QLatin1Char('c')), QString());
}

// The file of the teacher's explanations is no topic: a complete backup copies the topics
// alone, and the chooser of a deletion does not list it. A topic deleted and put back from
// its backup finds its explanations again.
void TestMaintenanceBackup::theExplanationsAreNoTopicAndOutliveOne() {
    Drive a("TRASVELO_UNIDAD_A");
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("historia.pre"), 2);
    const QByteArray topic = h.folder.readBytes(QStringLiteral("historia.pre"));
    const QByteArrayView first = QByteArrayView(topic).first(RegPre::RecordLength);
    QCOMPARE(explanations::storeExplanations(
                 h.folder.path(),
                 {explanations::explanationOf(first, QStringLiteral("Porque sí."))},
                 explanations::Waiter::Companion)
                 .error,
             QString());
    expectLetterAndDisk(h, QStringLiteral("a"));
    h.main->MenCopTot->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(a.entries(), QStringList{QStringLiteral("historia.pre")});

    QStringList listed;
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::inspect(
                                [&](QDialog& d) {
                                    auto* list = d.findChild<QListWidget*>();
                                    for (int i = 0; list && i < list->count(); ++i)
                                        listed << list->item(i)->text();
                                },
                                user::chooseEntry(QStringLiteral("historia.pre"))));
    h.prompter.expectMessage(
        QStringLiteral("Está seguro de querer borrar el temario HISTORIA.PRE?"),
        MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
    h.main->MenEli->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(listed, QStringList{QStringLiteral("historia.pre")});
    QVERIFY(!h.folder.exists(QStringLiteral("historia.pre")));
    QVERIFY(h.folder.exists(explanations::FileName));

    h.folder.writeBytes(QStringLiteral("historia.pre"), a.read(QStringLiteral("historia.pre")));
    QCOMPARE(explanations::readExplanations(h.folder.path()).explanations.ofRecord(first),
             QStringLiteral("Porque sí."));
}

QTEST_MAIN(TestMaintenanceBackup)
#include "test_maintenance_backup.moc"
