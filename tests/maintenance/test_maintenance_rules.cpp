// The rules of topic maintenance as pure functions: line breaking, the sheet as data, the
// drive letter, the reactions to failed copies and the mapping of removable media.
#include "harness.h"

#include "maintenance/line_breaking.h"
#include "maintenance/maintenance_rules.h"
#include "maintenance/print_sheet.h"
#include "platform/file_maintenance.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "platform/removable_drives.h"
#include "resources/catalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace trasvelo;
using trasvelo::testing::brokenShortField;

namespace {

QString padded(const QString& text) {
    return RegPre::fixed(text);
}

// The pieces of `a` of the given lengths, one after another, joined by carriage returns.
QString lines(const QString& a, const QList<int>& lengths) {
    QStringList out;
    int at = 0;
    for (int n : lengths) {
        out << a.mid(at, n);
        at += n;
    }
    return out.join(QChar(13));
}

const QString kWorkedExample = QStringLiteral(
    "El tribunal declaro que la ley de aguas se habia aprobado anticonstitucionalmente y ordeno "
    "repetir la votacion en el pleno del parlamento regional.");

} // namespace

class TestMaintenanceRules : public QObject {
    Q_OBJECT
  private slots:
    void lineBreaking_data();
    void lineBreaking();
    void workedExampleLines();
    void sheetOrderByPosition_data();
    void sheetOrderByPosition();
    void itemsOfARecord();
    void sheetLinesEndAtEveryBreak_data();
    void sheetLinesEndAtEveryBreak();
    void driveLetters_data();
    void driveLetters();
    void composedTexts();
    void copyReactions_data();
    void copyReactions();
    void copyErrorsBySide_data();
    void copyErrorsBySide();
    void removableMediaInOrder();
    void removableFlagOfADisk();
};

void TestMaintenanceRules::lineBreaking_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QList<int>>("lengths");
    QTest::newRow("worked example")
        << padded(kWorkedExample) << QList<int>{75, 73, 65, 65, 65, 65, 65, 65, 62};
    QTest::newRow("600 spaces") << padded(QString())
                                << QList<int>{64, 65, 65, 65, 65, 65, 65, 65, 65, 16};
    QTest::newRow("empty text: 8 carriage returns") << QString() << QList<int>(9, 0);
    // 60 x, a space, then a word of 25 letters from position 62: the first line is cut
    // inside it after 11 characters of extension.
    QTest::newRow("long word across the line end")
        << padded(QString(60, 'x') + ' ' + QString(25, 'b') + QStringLiteral(" fin"))
        << QList<int>{75, 65, 65, 65, 65, 65, 65, 65, 65, 5};
    // The 64th character is a space: the first line is not extended, although a word
    // follows; the second line runs on to the end of that word.
    QTest::newRow("line ending in a space") << padded(QString(63, 'y') + ' ' + QString(70, 'z'))
                                            << QList<int>{64, 71, 65, 65, 65, 65, 65, 65, 65, 10};
    // A typed line break is two ordinary characters of the first line.
    QTest::newRow("typed CR LF") << padded(QStringLiteral("Uno\r\nDos"))
                                 << QList<int>{64, 65, 65, 65, 65, 65, 65, 65, 65, 16};
    // Without spaces every line is extended by 11; the extension of the eighth line runs
    // past the end of the field and the ninth line is empty.
    QTest::newRow("no spaces at all")
        << QString(600, 'w') << QList<int>{75, 76, 76, 76, 76, 76, 76, 69, 0};
}

void TestMaintenanceRules::lineBreaking() {
    QFETCH(QString, a);
    QFETCH(QList<int>, lengths);
    const QString before = a;
    QCOMPARE(PonerSalLinRetCar(a), lines(a, lengths));
    QCOMPARE(a, before);
}

void TestMaintenanceRules::workedExampleLines() {
    QCOMPARE(kWorkedExample.size(), 147);
    const QStringList got = PonerSalLinRetCar(padded(kWorkedExample)).split(QChar(13));
    QCOMPARE(got.size(), 9);
    QCOMPARE(got[0], QStringLiteral("El tribunal declaro que la ley de aguas se habia aprobado "
                                    "anticonstituciona"));
    QCOMPARE(got[1], QStringLiteral("lmente y ordeno repetir la votacion en el pleno del "
                                    "parlamento regional. "));
    QCOMPARE(questionItem(1,
                          [] {
                              RegPre r;
                              r.set(kWorkedExample, {}, {}, {});
                              return r;
                          }())
                 .split(QChar(13))
                 .first()
                 .size(),
             77);
}

void TestMaintenanceRules::sheetOrderByPosition_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("abc");
    QTest::newRow("1") << 1 << QStringList{"A-correcta", "B-falsa uno", "C-falsa dos"};
    QTest::newRow("2") << 2 << QStringList{"A-falsa uno", "B-correcta", "C-falsa dos"};
    // Not the order of the question view for the same position.
    QTest::newRow("3") << 3 << QStringList{"A-falsa uno", "B-falsa dos", "C-correcta"};
}

void TestMaintenanceRules::sheetOrderByPosition() {
    QFETCH(int, position);
    QFETCH(QStringList, abc);
    RegPre r;
    r.set(QStringLiteral("pregunta"), QStringLiteral("correcta"), QStringLiteral("falsa uno"),
          QStringLiteral("falsa dos"));
    const QStringList items = answerItems(r, position);
    QCOMPARE(items.size(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(items[i], abc[i].left(2) + brokenShortField(abc[i].mid(2)));
    QCOMPARE(items[3], QString(65, '-') + QChar(13));
}

void TestMaintenanceRules::itemsOfARecord() {
    RegPre r;
    r.set(QStringLiteral("¿Capital de Francia?"), QStringLiteral("París"), {}, {});
    QCOMPARE(questionItem(12, r),
             QStringLiteral("12-") + brokenShortField(QStringLiteral("¿Capital de Francia?")));
    // Its first line on the sheet, written out: the number, "-" and 64 characters.
    QCOMPARE(questionItem(12, r).section(QChar(13), 0, 0),
             QStringLiteral("12-¿Capital de Francia?                                            "));
    QCOMPARE(separatorItem(), QString(65, '-') + QChar(13));
    // The separator prints as a line of dashes and an empty line.
    QCOMPARE(sheetLines({separatorItem()}), (QStringList{QString(65, '-'), QString()}));
    // A 10-character question: its numbered line and 9 blank lines.
    r.set(QStringLiteral("Diez letra"), {}, {}, {});
    const QStringList question = sheetLines({questionItem(1, r)});
    QCOMPARE(question.size(), 10);
    QCOMPARE(question[0].trimmed(), QStringLiteral("1-Diez letra"));
    for (int i = 1; i < 10; ++i)
        QVERIFY(question[i].trimmed().isEmpty());
}

void TestMaintenanceRules::sheetLinesEndAtEveryBreak_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("plain items") << QStringList{"uno", "dos"} << QStringList{"uno", "dos"};
    QTest::newRow("CR") << QStringList{"a\rb"} << QStringList{"a", "b"};
    QTest::newRow("LF") << QStringList{"a\nb"} << QStringList{"a", "b"};
    QTest::newRow("CR LF is one end") << QStringList{"a\r\nb"} << QStringList{"a", "b"};
    QTest::newRow("LF CR is two") << QStringList{"a\n\rb"} << QStringList{"a", "", "b"};
    QTest::newRow("trailing CR") << QStringList{"a\r"} << QStringList{"a", ""};
    QTest::newRow("empty item") << QStringList{""} << QStringList{""};
}

void TestMaintenanceRules::sheetLinesEndAtEveryBreak() {
    QFETCH(QStringList, items);
    QFETCH(QStringList, lines);
    QCOMPARE(sheetLines(items), lines);
}

void TestMaintenanceRules::driveLetters_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    for (const char* ok : {"a", "A", "b", "B"})
        QTest::newRow(ok) << QString::fromLatin1(ok) << true;
    for (const char* no : {"c", "A:", "aa", " a", "a ", "", "á"})
        QTest::newRow(qPrintable(QStringLiteral("[%1]").arg(QString::fromUtf8(no))))
            << QString::fromUtf8(no) << false;
}

void TestMaintenanceRules::driveLetters() {
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QCOMPARE(isDriveLetter(answer), accepted);
}

void TestMaintenanceRules::composedTexts() {
    QCOMPARE(composedAccessMessage(),
             QStringLiteral("Acceso a archivo infructuoso.  Verifique: Atributo no sea solo "
                            "lectura, disco esté protegido o que archivo esté en uso.,otra causa "
                            "puede ser que anteriormente intentó imprimir y se produjo un "
                            "error(Si es ésto último cierre programas, reinicie windows y "
                            "reincida.)"));
    QVERIFY(topicQuestion(31, QStringLiteral("historia.pre"))
                .endsWith(QStringLiteral("el temario HISTORIA.PRE?")));
    QCOMPARE(topicQuestion(30, QStringLiteral("Mi tema.pre")),
             QStringLiteral("Está seguro de querer borrar el temario MI TEMA.PRE?"));
}

void TestMaintenanceRules::copyReactions_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("reaction");
    QTest::newRow("61") << fileerr::DiskFull << int(CopyReaction::NextFile);
    QTest::newRow("68") << fileerr::DeviceUnavailable << int(CopyReaction::EndNoDrive);
    QTest::newRow("53") << fileerr::FileNotFound << int(CopyReaction::EndNoSource);
    QTest::newRow("70") << fileerr::PermissionDenied << int(CopyReaction::EndAccess);
    QTest::newRow("75") << fileerr::PathFileAccess << int(CopyReaction::EndAccess);
    QTest::newRow("57") << fileerr::Other << int(CopyReaction::EndAccess);
}

void TestMaintenanceRules::copyReactions() {
    QFETCH(int, error);
    QFETCH(int, reaction);
    QCOMPARE(int(copyReaction(error)), reaction);
}

void TestMaintenanceRules::copyErrorsBySide_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("source");
    QTest::addColumn<int>("number");
    QTest::newRow("source missing") << ENOENT << true << fileerr::FileNotFound;
    QTest::newRow("source unreadable") << EIO << true << fileerr::Other;
    QTest::newRow("source no permission") << EACCES << true << fileerr::PermissionDenied;
    // A source failure is never taken for a full or missing medium.
    QTest::newRow("source ENOSPC") << ENOSPC << true << fileerr::Other;
    QTest::newRow("full") << ENOSPC << false << fileerr::DiskFull;
    QTest::newRow("quota") << EDQUOT << false << fileerr::DiskFull;
    QTest::newRow("folder gone") << ENOENT << false << fileerr::DeviceUnavailable;
    QTest::newRow("no medium") << ENOMEDIUM << false << fileerr::DeviceUnavailable;
    QTest::newRow("unreadable medium") << EIO << false << fileerr::DeviceUnavailable;
    QTest::newRow("write-protected") << EROFS << false << fileerr::PathFileAccess;
    QTest::newRow("no permission") << EACCES << false << fileerr::PermissionDenied;
    QTest::newRow("too large") << EFBIG << false << fileerr::Other;
}

void TestMaintenanceRules::copyErrorsBySide() {
    QFETCH(int, err);
    QFETCH(bool, source);
    QFETCH(int, number);
    QCOMPARE(copyErrorFromErrno(err, source ? CopySide::Source : CopySide::Destination), number);
}

void TestMaintenanceRules::removableMediaInOrder() {
    const QList<MountedVolume> volumes{
        {"/", "/dev/sdb1"}, // a system started from a stick: never a drive
        {"/home", "/dev/sda2"},
        {"/media/ana/PENDRIVE", "/dev/sdc1"},
        {"/mnt/floppy", "/dev/fd0"},
        {"/run/media/ana/DATOS", "/dev/sdd1"},
        {"/media/ana", "/dev/sda3"}, // the media folder itself is no medium
        {"/media/luis/OTRO", "/dev/sde1"},
        {"/boot/efi", "/dev/sda1"},
    };
    const auto removable = [](const QString& d) {
        return d == QLatin1String("/dev/fd0") || d.startsWith(QLatin1String("/dev/sdb"));
    };
    // Each partition on its own disk: only the root itself is left out.
    const auto ownDisk = [](const QString& d) { return QStringList{d}; };
    QCOMPARE(removableMediaFolders(volumes, removable, QStringLiteral("ana"), ownDisk),
             (QStringList{"/media/ana/PENDRIVE", "/mnt/floppy", "/run/media/ana/DATOS"}));
    QCOMPARE(removableMediaFolders(volumes, removable, QString(), ownDisk),
             (QStringList{"/mnt/floppy"}));

    // Taken in the order of their mount points, compared as text, not in the order they were
    // put in (that of the mount table).
    const QList<MountedVolume> putIn{
        {"/", "/dev/sda1"},
        {"/media/ana/PENDRIVE", "/dev/sdb1"},
        {"/media/ana/datos", "/dev/sdc1"},
        {"/media/ana/DATOS", "/dev/sdd1"},
    };
    QCOMPARE(removableMediaFolders(
                 putIn, [](const QString&) { return false; }, QStringLiteral("ana"), ownDisk),
             (QStringList{"/media/ana/DATOS", "/media/ana/PENDRIVE", "/media/ana/datos"}));

    // The system started from the stick sdb: its other volumes, removable or in the media
    // folder, are the system's, not backup drives; the sticks sdc and sdf are.
    QList<MountedVolume> stickSystem = volumes;
    stickSystem.append({{"/boot/efi", "/dev/sdb2"},
                        {"/home", "/dev/sdb3"},
                        {"/media/ana/SISTEMA", "/dev/sdb4"},
                        {"/mnt/usb", "/dev/sdf1"}});
    const auto diskOfPartition = [](const QString& d) {
        return d.startsWith(QLatin1String("/dev/sd")) ? QStringList{d.mid(5, 3)} : QStringList{};
    };
    const auto isRemovable = [&](const QString& d) {
        return removable(d) || d.startsWith(QLatin1String("/dev/sdf"));
    };
    QCOMPARE(
        removableMediaFolders(stickSystem, isRemovable, QStringLiteral("ana"), diskOfPartition),
        (QStringList{"/media/ana/PENDRIVE", "/mnt/floppy", "/mnt/usb", "/run/media/ana/DATOS"}));
}

void TestMaintenanceRules::removableFlagOfADisk() {
    // A small copy of the kernel's tree: sdb is removable, its partition sdb1 says so through
    // its disk; sda is not.
    QTemporaryDir sys;
    QDir root(sys.path());
    QVERIFY(root.mkpath("devices/sdb/sdb1"));
    QVERIFY(root.mkpath("devices/sda/sda1"));
    QVERIFY(root.mkpath("class/block"));
    auto write = [&](const QString& rel, const QByteArray& bytes) {
        QFile f(root.filePath(rel));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("devices/sdb/removable", "1\n");
    write("devices/sdb/sdb1/partition", "1\n");
    write("devices/sda/removable", "0\n");
    write("devices/sda/sda1/partition", "1\n");
    for (const char* link : {"sdb", "sdb1", "sda", "sda1"}) {
        const QString name = QString::fromLatin1(link);
        const QString target = root.filePath(QStringLiteral("devices/") +
                                             (name.size() == 3 ? name : name.left(3) + '/' + name));
        QVERIFY(QFile::link(target, root.filePath("class/block/" + name)));
    }
    // The system started from the stick sdb: its root is encrypted (dm-0 on sdb3), its
    // /boot/efi is sdb2. sdc is another stick.
    QVERIFY(root.mkpath("devices/sdb/sdb2"));
    QVERIFY(root.mkpath("devices/sdb/sdb3"));
    QVERIFY(root.mkpath("devices/sdc/sdc1"));
    QVERIFY(root.mkpath("devices/dm-0/slaves"));
    write("devices/sdb/sdb2/partition", "2\n");
    write("devices/sdb/sdb3/partition", "3\n");
    write("devices/sdc/removable", "1\n");
    write("devices/sdc/sdc1/partition", "1\n");
    write("devices/dm-0/removable", "0\n");
    QVERIFY(
        QFile::link(root.filePath("devices/sdb/sdb3"), root.filePath("devices/dm-0/slaves/sdb3")));
    for (const char* link : {"sdb2", "sdb3", "sdc", "sdc1"}) {
        const QString name = QString::fromLatin1(link);
        const QString target = root.filePath(QStringLiteral("devices/") +
                                             (name.size() == 3 ? name : name.left(3) + '/' + name));
        QVERIFY(QFile::link(target, root.filePath("class/block/" + name)));
    }
    QVERIFY(QFile::link(root.filePath("devices/dm-0"), root.filePath("class/block/dm-0")));

    const QString block = root.filePath("class/block");
    QVERIFY(blockDeviceIsRemovable("/dev/sdb", block));
    QVERIFY(blockDeviceIsRemovable("/dev/sdb1", block));
    QVERIFY(!blockDeviceIsRemovable("/dev/sda1", block));
    QVERIFY(!blockDeviceIsRemovable("/dev/sdz1", block));
    QVERIFY(!blockDeviceIsRemovable("tmpfs", block));

    QCOMPARE(disksOfBlockDevice("/dev/sdb", block), QStringList{"sdb"});
    QCOMPARE(disksOfBlockDevice("/dev/sdb2", block), QStringList{"sdb"});
    QCOMPARE(disksOfBlockDevice("/dev/dm-0", block), QStringList{"sdb"});
    QCOMPARE(disksOfBlockDevice("/dev/sdz1", block), QStringList{});
    QCOMPARE(disksOfBlockDevice("tmpfs", block), QStringList{});

    const QList<MountedVolume> volumes{
        {"/", "/dev/dm-0"},
        {"/boot/efi", "/dev/sdb2"},
        {"/media/ana/PENDRIVE", "/dev/sdc1"},
        {"/mnt/copia", "/dev/sdb1"},
        {"/home", "/dev/sda1"},
    };
    QCOMPARE(removableMediaFolders(
                 volumes, [&](const QString& d) { return blockDeviceIsRemovable(d, block); },
                 QStringLiteral("ana"),
                 [&](const QString& d) { return disksOfBlockDevice(d, block); }),
             QStringList{"/media/ana/PENDRIVE"});
}

QTEST_GUILESS_MAIN(TestMaintenanceRules)
#include "test_maintenance_rules.moc"
