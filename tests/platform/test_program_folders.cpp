// Where the program keeps its files: the folder of the executable when it runs from a build
// folder or a per-user copy; each user's own folder, filled from the shared folder, when it
// is installed system-wide. Real folders in a temporary tree laid out as each case.
#include "platform/program_folders.h"

#include "harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

using namespace trasvelo;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file and folder under `root` (hidden ones too) with its bytes.
QMap<QString, QByteArray> treeOf(const QString& root) {
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree.insert(QDir(root).relativeFilePath(path),
                    QFileInfo(path).isDir() ? QByteArray("<folder>") : readFile(path));
    }
    return tree;
}

QProcessEnvironment environment(const QString& home, const QString& dataHome = QString()) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    if (!dataHome.isNull())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return env;
}

// An installed layout under a temporary root: <root>/usr/bin and <root>/usr/share/trasvelo
// with the help and the shipped files.
struct InstalledTree {
    QTemporaryDir root;
    QString bin() const { return root.filePath(QStringLiteral("usr/bin")); }
    QString shared() const { return root.filePath(QStringLiteral("usr/share/trasvelo")); }
    QString home(const QString& user) const {
        return root.filePath(QStringLiteral("home/") + user);
    }

    InstalledTree() {
        QDir().mkpath(bin());
        writeFile(shared() + QStringLiteral("/trasvela.qhc"), "collection");
        writeFile(shared() + QStringLiteral("/trasvela.qch"), "help");
        writeFile(shared() + QStringLiteral("/Trasvel1.wav"), "chime");
        writeFile(shared() + QStringLiteral("/Trasvel2.wav"), "buzz");
        writeFile(shared() + QStringLiteral("/Cultura general.pre"), "sample topic");
        writeFile(shared() + QStringLiteral("/cuestionario.txt"), "questionnaire");
    }
};

const QStringList PlacedFiles = {QStringLiteral("Cultura general.pre"),
                                 QStringLiteral("Trasvel1.wav"), QStringLiteral("Trasvel2.wav"),
                                 QStringLiteral("cuestionario.txt")};

} // namespace

class TestProgramFolders : public QObject {
    Q_OBJECT
  private slots:
    void notInstalledKeepsTheExecutablesFolder_data();
    void notInstalledKeepsTheExecutablesFolder();
    void installedUsesTheUsersDataFolder_data();
    void installedUsesTheUsersDataFolder();
    void firstStartMakesTheUsersFolderWithTheShippedFiles();
    void shippedFilesArePlacedOnlyWhereMissing();
    void twoUsersKeepTheirFoldersApart();
    void aFolderThatCannotBeMadeIsReportedAndNothingElseWritten();
    void placingLeavesNoTemporaryFile();
    void placingUnderAnotherName();
    void aFolderWhereNothingCanBeKeptIsFound_data();
    void aFolderWhereNothingCanBeKeptIsFound();
};

// A build folder and a per-user copy (even one under the user's data folder) have no shared
// folder beside them: everything stays in the executable's folder and nothing is made.
void TestProgramFolders::notInstalledKeepsTheExecutablesFolder_data() {
    QTest::addColumn<QString>("executableFolder");
    QTest::newRow("build folder") << QStringLiteral("build/release/trasvelo");
    QTest::newRow("per-user copy") << QStringLiteral("home/ana/.local/share/trasvelo");
    QTest::newRow("a bin folder without a shared folder") << QStringLiteral("opt/bin");
}

void TestProgramFolders::notInstalledKeepsTheExecutablesFolder() {
    QFETCH(QString, executableFolder);
    QTemporaryDir root;
    const QString exe = root.filePath(executableFolder);
    QVERIFY(QDir().mkpath(exe));
    const QString home = root.filePath(QStringLiteral("home/ana"));
    const ProgramFolders folders = programFoldersFor(exe, environment(home));
    QVERIFY(!folders.installed);
    QCOMPARE(folders.program, exe);
    QCOMPARE(folders.help, exe);
    QCOMPARE(folders.shared, QString());
    QCOMPARE(folders.plugins, exe + QStringLiteral("/lib"));

    const auto before = treeOf(root.path());
    QCOMPARE(prepareProgramFolder(folders), QStringList());
    QCOMPARE(treeOf(root.path()), before);
}

void TestProgramFolders::installedUsesTheUsersDataFolder_data() {
    QTest::addColumn<QString>("dataHome"); // null: unset; relative paths are ignored
    QTest::addColumn<QString>("expected"); // under the tree's root
    QTest::newRow("XDG_DATA_HOME set")
        << QStringLiteral("/datos") << QStringLiteral("datos/trasvelo");
    QTest::newRow("XDG_DATA_HOME unset")
        << QString() << QStringLiteral("home/ana/.local/share/trasvelo");
    QTest::newRow("XDG_DATA_HOME empty")
        << QStringLiteral("") << QStringLiteral("home/ana/.local/share/trasvelo");
    QTest::newRow("XDG_DATA_HOME relative")
        << QStringLiteral("datos") << QStringLiteral("home/ana/.local/share/trasvelo");
}

void TestProgramFolders::installedUsesTheUsersDataFolder() {
    QFETCH(QString, dataHome);
    QFETCH(QString, expected);
    InstalledTree tree;
    const QString data = dataHome.startsWith(QLatin1Char('/'))
                             ? tree.root.path() + dataHome
                             : dataHome; // null, empty or relative as given
    const ProgramFolders folders =
        programFoldersFor(tree.bin(), environment(tree.home("ana"), data));
    QVERIFY(folders.installed);
    QCOMPARE(folders.program, tree.root.filePath(expected));
    // The help is read where it was installed, named without "..".
    QCOMPARE(folders.help, tree.shared());
    QCOMPARE(folders.shared, tree.shared());
    // The plugins, in the program's folder of the system's libraries.
    QVERIFY2(folders.plugins.startsWith(tree.root.filePath(QStringLiteral("usr/lib/"))) &&
                 folders.plugins.endsWith(QStringLiteral("/trasvelo")),
             qPrintable(folders.plugins));
}

void TestProgramFolders::firstStartMakesTheUsersFolderWithTheShippedFiles() {
    InstalledTree tree;
    const ProgramFolders folders = programFoldersFor(tree.bin(), environment(tree.home("ana")));
    const auto sharedBefore = treeOf(tree.shared());

    QCOMPARE(prepareProgramFolder(folders), QStringList());
    // Every shipped file but the help, byte for byte; the help stays shared.
    QDir user(folders.program);
    QCOMPARE(user.entryList(QDir::Files | QDir::Hidden, QDir::Name), PlacedFiles);
    for (const QString& name : PlacedFiles)
        QCOMPARE(readFile(user.filePath(name)), readFile(tree.shared() + QLatin1Char('/') + name));
    // The topics are the user's alone.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(folders.program).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    // Nothing is written into the shared folder.
    QCOMPARE(treeOf(tree.shared()), sharedBefore);

    // The next start finds it all there and changes nothing.
    const auto userBefore = treeOf(folders.program);
    QCOMPARE(prepareProgramFolder(folders), QStringList());
    QCOMPARE(treeOf(folders.program), userBefore);
}

void TestProgramFolders::shippedFilesArePlacedOnlyWhereMissing() {
    InstalledTree tree;
    const ProgramFolders folders = programFoldersFor(tree.bin(), environment(tree.home("ana")));
    // The user's own versions, under another letter case, and a topic of their own.
    writeFile(folders.program + QStringLiteral("/trasvel1.WAV"), "my chime");
    writeFile(folders.program + QStringLiteral("/CULTURA GENERAL.PRE"), "my answers");
    writeFile(folders.program + QStringLiteral("/Historia.pre"), "my topic");
    writeFile(folders.program + QStringLiteral("/Cuestionario.TXT"), "my questionnaire");

    QCOMPARE(prepareProgramFolder(folders), QStringList());
    QCOMPARE(treeOf(folders.program).keys(),
             QStringList({QStringLiteral("CULTURA GENERAL.PRE"), QStringLiteral("Cuestionario.TXT"),
                          QStringLiteral("Historia.pre"), QStringLiteral("Trasvel2.wav"),
                          QStringLiteral("trasvel1.WAV")}));
    QCOMPARE(readFile(folders.program + QStringLiteral("/trasvel1.WAV")), QByteArray("my chime"));
    QCOMPARE(readFile(folders.program + QStringLiteral("/CULTURA GENERAL.PRE")),
             QByteArray("my answers"));
    QCOMPARE(readFile(folders.program + QStringLiteral("/Trasvel2.wav")), QByteArray("buzz"));

    // A file the user changed stays as they left it; one they removed comes back.
    writeFile(folders.program + QStringLiteral("/Trasvel2.wav"), "my buzz");
    QVERIFY(QFile::remove(folders.program + QStringLiteral("/trasvel1.WAV")));
    QCOMPARE(prepareProgramFolder(folders), QStringList());
    QCOMPARE(readFile(folders.program + QStringLiteral("/Trasvel2.wav")), QByteArray("my buzz"));
    QCOMPARE(readFile(folders.program + QStringLiteral("/Trasvel1.wav")), QByteArray("chime"));
    QCOMPARE(readFile(folders.program + QStringLiteral("/Historia.pre")), QByteArray("my topic"));
}

void TestProgramFolders::twoUsersKeepTheirFoldersApart() {
    InstalledTree tree;
    const ProgramFolders ana = programFoldersFor(tree.bin(), environment(tree.home("ana")));
    const ProgramFolders luis = programFoldersFor(tree.bin(), environment(tree.home("luis")));
    QVERIFY(ana.program != luis.program);
    QVERIFY(ana.program.startsWith(tree.home("ana") + QLatin1Char('/')));
    QVERIFY(luis.program.startsWith(tree.home("luis") + QLatin1Char('/')));
    QCOMPARE(ana.help, luis.help);

    QCOMPARE(prepareProgramFolder(ana), QStringList());
    writeFile(ana.program + QStringLiteral("/Cultura general.pre"), "ana's answers");
    writeFile(ana.program + QStringLiteral("/Historia.pre"), "ana's topic");
    QCOMPARE(prepareProgramFolder(luis), QStringList());
    QCOMPARE(QDir(luis.program).entryList(QDir::Files, QDir::Name), PlacedFiles);
    QCOMPARE(readFile(luis.program + QStringLiteral("/Cultura general.pre")),
             QByteArray("sample topic"));
}

void TestProgramFolders::aFolderThatCannotBeMadeIsReportedAndNothingElseWritten() {
    InstalledTree tree;
    // The data folder holds a file where the program folder would be.
    const QString data = tree.root.filePath(QStringLiteral("datos"));
    writeFile(data + QStringLiteral("/trasvelo"), "in the way");
    const ProgramFolders folders =
        programFoldersFor(tree.bin(), environment(tree.home("ana"), data));
    const auto before = treeOf(tree.root.path());
    const QStringList problems = prepareProgramFolder(folders);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(data + QStringLiteral("/trasvelo")),
             qPrintable(problems.first()));
    QCOMPARE(treeOf(tree.root.path()), before);
}

void TestProgramFolders::placingLeavesNoTemporaryFile() {
    QTemporaryDir source;
    QTemporaryDir target;
    const QString made = source.filePath(QStringLiteral("Cultura general.pre"));
    writeFile(made, QByteArray(2400 * 3, 'x'));
    QString error;
    QCOMPARE(placeIfAbsent(made, target.path(), &error), Placing::Placed);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Cultura general.pre")});
    QCOMPARE(readFile(target.filePath(QStringLiteral("Cultura general.pre"))),
             QByteArray(2400 * 3, 'x'));

    // A source that is missing, or that opens and then fails to read (a folder in its
    // place): said, and nothing left behind, neither the temporary copy nor an empty file
    // under the real name.
    const QString unreadable = source.filePath(QStringLiteral("Trasvel2.wav"));
    QVERIFY(QDir().mkdir(unreadable));
    for (const QString& name : {QStringLiteral("Trasvel1.wav"), QStringLiteral("Trasvel2.wav")}) {
        QCOMPARE(placeIfAbsent(source.filePath(name), target.path(), &error), Placing::Failed);
        QVERIFY2(error.contains(name), qPrintable(error));
        QCOMPARE(QDir(target.path())
                     .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Cultura general.pre")});
    }
}

void TestProgramFolders::placingUnderAnotherName() {
    // As a topic added from elsewhere is: under the name given, never over one of that name
    // in any letter case.
    QTemporaryDir source;
    QTemporaryDir target;
    const QString made = source.filePath(QStringLiteral("Física 2.pre"));
    writeFile(made, QByteArray(2400, 'x'));
    QString error;
    QCOMPARE(placeAs(made, target.path(), QStringLiteral("Fisica dos.pre"), &error),
             Placing::Placed);
    QCOMPARE(placeAs(made, target.path(), QStringLiteral("FISICA DOS.PRE"), &error),
             Placing::AlreadyThere);
    QCOMPARE(treeOf(target.path()).keys(), QStringList{QStringLiteral("Fisica dos.pre")});
    QCOMPARE(readFile(target.filePath(QStringLiteral("Fisica dos.pre"))), QByteArray(2400, 'x'));
}

void TestProgramFolders::aFolderWhereNothingCanBeKeptIsFound_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("trouble"); // in the way | read-only home | read-only folder | ""
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("installed, all well") << true << "" << int(FolderTrouble::None) << 0;
    QTest::newRow("not installed, all well") << false << "" << int(FolderTrouble::None) << 0;
    QTest::newRow("installed, a file where the data folder goes")
        << true << "in the way" << int(FolderTrouble::CannotMake) << ENOTDIR;
    QTest::newRow("installed, a read-only home")
        << true << "read-only home" << int(FolderTrouble::CannotMake) << EROFS;
    QTest::newRow("installed, the user's folder read-only")
        << true << "read-only folder" << int(FolderTrouble::CannotWrite) << EROFS;
    QTest::newRow("not installed, the program's folder read-only")
        << false << "read-only folder" << int(FolderTrouble::CannotWrite) << EROFS;
}

void TestProgramFolders::aFolderWhereNothingCanBeKeptIsFound() {
    // A folder that cannot be made, or where no file can be written, is found at the start,
    // with the system's reason; nothing is left behind by the trial.
    QFETCH(bool, installed);
    QFETCH(QString, trouble);
    QFETCH(int, kind);
    QFETCH(int, error);
    InstalledTree tree;
    const QString home = tree.home(QStringLiteral("ana"));
    const QString exe = tree.root.filePath(QStringLiteral("opt/trasvelo"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(exe));
    const ProgramFolders folders =
        installed ? programFoldersFor(tree.bin(), environment(home)) : programFoldersFor(exe, {});
    testing::TestMount mount;
    if (trouble == QLatin1String("in the way")) {
        writeFile(home + QStringLiteral("/.local/share"), "in the way");
    } else if (trouble == QLatin1String("read-only home")) {
        if (!mount.readOnlyOver(home))
            QSKIP(testing::NoMountHere);
    } else if (trouble == QLatin1String("read-only folder")) {
        QVERIFY(QDir().mkpath(folders.program));
        if (!mount.readOnlyOver(folders.program))
            QSKIP(testing::NoMountHere);
    }
    QStringList problems;
    const FolderTrouble found = prepareAndCheckProgramFolder(folders, &problems);
    QCOMPARE(int(found.kind), kind);
    QCOMPARE(found.error, error);
    QCOMPARE(found.folder, folders.program);
    if (kind == FolderTrouble::None) {
        QCOMPARE(problems, QStringList());
        QCOMPARE(QDir(folders.program).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 installed ? PlacedFiles : QStringList());
    }
    if (kind == FolderTrouble::CannotMake)
        QVERIFY(!QFileInfo(folders.program).exists());
}

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "test_program_folders.moc"
