// The one message of a start whose program folder cannot be made or written, and the
// folders the program then works with.
#include "app/startup.h"

#include <QTest>

#include <cerrno>

using namespace trasvelo;

// Checks two functions that decide how the program carries on when its folder for topics fails.
// folderTroubleText turns a FolderTrouble (kind, path and errno value) into one Spanish text,
// compared whole against a table with one row per case. workingFolders takes the installed folders
// and a trouble and gives back the folders to use, compared field by field. Nothing touches the
// disk: the paths are plain strings and the errors are handed in.
class TestFolderTrouble : public QObject {
    Q_OBJECT
  private slots:
    void theMessageNamesTheFolderAndTheReason_data();
    void theMessageNamesTheFolderAndTheReason();
    void theProgramGoesOnWithWhatCanWork();
};

void TestFolderTrouble::theMessageNamesTheFolderAndTheReason_data() {
    // The kind travels as an int because a column of the enum type would need it declared to Qt's
    // meta-type system; the test casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    // When the folder cannot be made the second sentence offers only the topics the program ships;
    // the CannotWrite rows below offer those the user already has. The \r parts the two sentences.
    QTest::newRow("a read-only home")
        << int(FolderTrouble::CannotMake) << EACCES
        << "No se puede crear la carpeta de sus temarios, /home/ana/.local/share/trasvelo: "
           "permiso denegado.\rPuede estudiar los temarios que trae el programa y consultar la "
           "ayuda, pero no se podrá guardar ningún temario ni ninguna pregunta.";
    QTest::newRow("a file in the way")
        << int(FolderTrouble::CannotMake) << ENOTDIR
        << "No se puede crear la carpeta de sus temarios, /home/ana/.local/share/trasvelo: una "
           "parte de la ruta es un archivo, no una carpeta.\rPuede estudiar los temarios que "
           "trae el programa y consultar la ayuda, pero no se podrá guardar ningún temario ni "
           "ninguna pregunta.";
    QTest::newRow("a read-only disk")
        << int(FolderTrouble::CannotWrite) << EROFS
        << "No se puede escribir en la carpeta de sus temarios, "
           "/home/ana/.local/share/trasvelo: el sistema de archivos es de solo lectura.\rPuede "
           "estudiar los temarios que ya tiene y consultar la ayuda, pero no se podrá guardar "
           "ningún temario ni ninguna pregunta.";
    QTest::newRow("a full disk")
        << int(FolderTrouble::CannotWrite) << ENOSPC
        << "No se puede escribir en la carpeta de sus temarios, "
           "/home/ana/.local/share/trasvelo: no queda espacio en el disco.\rPuede estudiar los "
           "temarios que ya tiene y consultar la ayuda, pero no se podrá guardar ningún temario "
           "ni ninguna pregunta.";
    // With no trouble the text is empty, so there is nothing to show.
    QTest::newRow("all well") << int(FolderTrouble::None) << 0 << "";
}

void TestFolderTrouble::theMessageNamesTheFolderAndTheReason() {
    QFETCH(int, kind);
    QFETCH(int, error);
    QFETCH(QString, text);
    const FolderTrouble trouble{FolderTrouble::Kind(kind),
                                QStringLiteral("/home/ana/.local/share/trasvelo"), error};
    QCOMPARE(folderTroubleText(trouble), text);
}

void TestFolderTrouble::theProgramGoesOnWithWhatCanWork() {
    ProgramFolders installed;
    installed.installed = true;
    installed.program = QStringLiteral("/home/ana/.local/share/trasvelo");
    installed.help = installed.shared = QStringLiteral("/usr/share/trasvelo");
    installed.plugins = QStringLiteral("/usr/lib/x86_64-linux-gnu/trasvelo");
    // A folder that cannot be made: the topics the program ships are read where they are.
    ProgramFolders working =
        workingFolders(installed, {FolderTrouble::CannotMake, installed.program, EACCES});
    // Only the program folder moves, to the shared one under /usr/share; help and plugins stay
    // where they were.
    QCOMPARE(working.program, installed.shared);
    QCOMPARE(working.help, installed.help);
    QCOMPARE(working.plugins, installed.plugins);
    // One that is there but cannot be written keeps the user's own topics.
    working = workingFolders(installed, {FolderTrouble::CannotWrite, installed.program, EROFS});
    QCOMPARE(working.program, installed.program);
    // A trouble with no field given must leave the program folder alone.
    working = workingFolders(installed, {});
    QCOMPARE(working.program, installed.program);
    // A program that is not installed has only its own folder.
    ProgramFolders own;
    // The shared folder stays unset here, so there is no second place to read topics from and the
    // result must still be /opt/trasvelo.
    own.program = own.help = QStringLiteral("/opt/trasvelo");
    working = workingFolders(own, {FolderTrouble::CannotWrite, own.program, EROFS});
    QCOMPARE(working.program, own.program);
}

// No widget is used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestFolderTrouble)
#include "test_folder_trouble.moc"
