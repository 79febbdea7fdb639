// Backups to drive A or B through the real main window. Temporary folders stand for the
// drives (TRASVELO_UNIDAD_A, TRASVELO_UNIDAD_B); the copies are real, and the failures
// that cannot be made here (a full disk, a write-protected medium) are injected.
#include "harness.h"

#include "maintenance/maintenance_rules.h"
#include "platform/file_maintenance.h"
#include "platform/file_system.h"
#include "resources/catalogue.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// A temporary folder that stands for a drive while it lives.
class Drive {
  public:
    explicit Drive(const char* variable, bool present = true) : variable_(variable) {
        path_ = present ? dir_.path() : dir_.path() + QStringLiteral("/sin-disco");
        qputenv(variable_, QFile::encodeName(path_));
    }
    ~Drive() { qunsetenv(variable_); }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    QStringList entries() const {
        return QDir(path_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

  private:
    const char* variable_;
    QTemporaryDir dir_;
    QString path_;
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
    void copyReplacesAndLeavesNoTemporary();
    void copyFailuresOfTheRealLayer();
    void drivesAreLookedUpOnEveryCall();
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
    Drive a("TRASVELO_UNIDAD_A");
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    a.write(QStringLiteral("b.pre"), "copia anterior de b");
    h.fileMaintenance.copyErrorAt[2] = fileerr::DiskFull;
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
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    if (mediumThere)
        h.fileMaintenance.copyErrorAt[1] = fileerr::DeviceUnavailable;
    expectLetterAndDisk(h, QStringLiteral("A"));
    h.prompter.expectMessage(msg(37), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCopTot->trigger();
    // The remaining files are not tried.
    QCOMPARE(h.fileMaintenance.copies.size(), mediumThere ? 1 : 0);
    QVERIFY(a.entries().isEmpty());
}

void TestMaintenanceBackup::otherFailuresEndTheCopy_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::newRow("write-protected")
        << fileerr::PathFileAccess << expectedAccessMessage() << int(MsgButtons::Ok);
    QTest::newRow("no permission")
        << fileerr::PermissionDenied << expectedAccessMessage() << int(MsgButtons::Ok);
    QTest::newRow("topic vanished") << fileerr::FileNotFound
                                    << QStringLiteral("Error. No se encuentra el temario A.PRE "
                                                      "para copiarlo.")
                                    << int(MsgButtons::OkCancel);
}

void TestMaintenanceBackup::otherFailuresEndTheCopy() {
    QFETCH(int, error);
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QVERIFY(expectedAccessMessage().contains(QStringLiteral("esté en uso.,otra causa")));
    Drive a("TRASVELO_UNIDAD_A");
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    h.fileMaintenance.copyErrorAt[1] = error;
    expectLetterAndDisk(h, QStringLiteral("a"));
    h.prompter.expectMessage(text, MsgButtons(buttons), MsgIcon::Critical, MsgAnswer::Ok);
    h.main->MenCopTot->trigger();
    QCOMPARE(h.fileMaintenance.copies.size(), 1);
    QVERIFY(a.entries().isEmpty());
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
    h.prompter.expectMessage(expectedAccessMessage(), MsgButtons::Ok, MsgIcon::Critical);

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
    Drive a("TRASVELO_UNIDAD_A");
    Harness h;
    QVERIFY(h.start());
    writeThreeTopics(h);
    h.fileMaintenance.copyErrorAt[1] = fileerr::DiskFull;
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("c.pre")));
    expectLetterAndDisk(h, QStringLiteral("A"));
    h.prompter.expectMessage(msg(36), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCopPar->trigger();
    QCOMPARE(h.fileMaintenance.copies, QStringList{a.file("c.pre")});
    QVERIFY(a.entries().isEmpty());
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

QTEST_MAIN(TestMaintenanceBackup)
#include "test_maintenance_backup.moc"
