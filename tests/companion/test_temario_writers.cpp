// trasvelo-temario beside other writers and at its limits, as the real executable: several
// imports adding to one topic at once, an import killed while it writes, and file names
// that are not UTF-8.
#include "harness.h"
#include "temario_run.h"

#include "platform/native_names.h"
#include "topics/regpre.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Whether process `pid` has a file of `folder` open other than those named in `inputs`: the
// topic it writes, named or not yet (an unnamed file shows as "folder/#inode (deleted)").
bool writesInto(qint64 pid, const QString& folder, const QStringList& inputs) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(folder) && !inputs.contains(target))
            return true;
    }
    return false;
}

void writeRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray readRaw(const QByteArray& path) {
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle))
        return "<unreadable>";
    return f.readAll();
}

} // namespace

class TestTemarioWriters : public QObject {
    Q_OBJECT
  private slots:
    void importsAddingAtOnceLoseNothing();
    void aKilledImportLeavesNothing();
    void leftoversOfADeadRunAreRemoved();
    void namesThatAreNotUtf8();
};

// Four rows of imports add to one topic at the same time, as four terminals would: each
// import waits for the one writing, counts after it, and says the count it made.
void TestTemarioWriters::importsAddingAtOnceLoseNothing() {
    ProgramFolder folder;
    folder.writeBytes("Comun.pre", {});
    std::vector<std::unique_ptr<QProcess>> rows;
    QList<QStringList> questions;
    for (int row = 1; row <= 4; ++row) {
        QStringList inputs;
        questions.append(QStringList());
        for (int i = 1; i <= 25; ++i) {
            const QString text = QStringLiteral("Fila %1, pregunta %2").arg(row).arg(i);
            const QString input = QStringLiteral("f%1-%2.csv").arg(row).arg(i);
            folder.writeBytes(input, ("\"" + text + "\",b,c,d\n").toUtf8());
            inputs << folder.file(input);
            questions.last() << text;
        }
        rows.push_back(startImportRow(inputs, QStringLiteral("Comun"), folder.path()));
    }
    QSet<QString> reports;
    for (const auto& row : rows) {
        const QList<ImportOutcome> outcomes = importRowOutcomes(*row);
        QCOMPARE(outcomes.size(), 25);
        for (const ImportOutcome& o : outcomes) {
            QCOMPARE(o.code, 0); // none refused: each waits for the other
            reports.insert(o.report);
        }
    }
    // Each says a count of its own: 1 to 100.
    QSet<QString> counts;
    for (int n = 1; n <= 100; ++n)
        counts.insert(QStringLiteral("Comun.pre: 1 pregunta importada; tiene %1")
                          .arg(n == 1 ? QStringLiteral("1 pregunta")
                                      : QStringLiteral("%1 preguntas").arg(n)));
    QCOMPARE(QStringList(counts.subtract(reports).values()), QStringList());
    const QStringList stored = storedQuestionTexts(folder.file("Comun.pre"));
    QCOMPARE(stored.size(), 100);
    for (int row = 1; row <= 4; ++row) {
        const QString prefix = QStringLiteral("Fila %1,").arg(row);
        QStringList ofRow;
        for (const QString& t : stored) {
            if (t.startsWith(prefix))
                ofRow << t;
        }
        QCOMPARE(ofRow, questions.at(row - 1));
    }
    QVERIFY(!entries(folder).join(' ').contains("trasvelo-temario"));
}

// SIGKILL while the new topic of 32,000 questions (77 MB) is written, as soon as it is
// begun and a little later: nothing of it stays, neither under its name nor as a temporary
// file. (Each run reads the 32,000 rows first, a second under the sanitizers.)
void TestTemarioWriters::aKilledImportLeavesNothing() {
    ProgramFolder folder;
    QByteArray csv;
    for (int i = 1; i <= 32000; ++i)
        csv += "Pregunta " + QByteArray::number(i) + ",b,c,d\n";
    folder.writeBytes("grande.csv", csv);
    const QStringList before = entries(folder);
    for (const int afterMs : {0, 30}) {
        QProcess import;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        import.setProcessEnvironment(env);
        import.start(temarioExecutable(),
                     {"importar", folder.file("grande.csv"), "Grande", "--carpeta", folder.path()});
        QVERIFY(import.waitForStarted());
        // Killed once it writes its topic, and a little later.
        QElapsedTimer waited;
        waited.start();
        while (!writesInto(import.processId(), folder.path(), {folder.file("grande.csv")}) &&
               !import.waitForFinished(1) && waited.elapsed() < 60000) {
        }
        QVERIFY2(import.state() == QProcess::Running, "the import ended before it was killed");
        QTest::qSleep(afterMs);
        ::kill(pid_t(import.processId()), SIGKILL);
        QVERIFY(import.waitForFinished());
        QCOMPARE(import.exitStatus(), QProcess::CrashExit);
        QCOMPARE(entries(folder), before);
    }
}

// A temporary file that a dead run left (as on a file system without unnamed files, or in
// the moment before a replacement takes the name) is removed by the next run that writes
// there; one that a running program holds is left alone.
void TestTemarioWriters::leftoversOfADeadRunAreRemoved() {
    ProgramFolder folder;
    folder.writeBytes(".trasvelo-temario-a1b2c3", QByteArray(5000, 'x')); // nobody holds it
    folder.writeBytes(".trasvelo.Historia.pre.d4e5f6", QByteArray(2400, 'y'));
    folder.writeBytes(".trasvelo-temario-vivo01", QByteArray(10, 'z'));
    const int held =
        ::open(QFile::encodeName(folder.file(".trasvelo-temario-vivo01")).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0); // as the run writing it holds it
    folder.writeBytes(".trasvelo-ajeno", "of no run of ours");
    QVERIFY(QDir(folder.path()).mkdir(".trasvelo-temario-carpeta"));
    QVERIFY(QFile::link(folder.file("nada"), folder.file(".trasvelo-temario-enlace")));
    folder.writeBytes("entrada.csv", "a,b,c,d\n");

    const TemarioRun run =
        runTemario({"importar", folder.file("entrada.csv"), "Tema", "--carpeta", folder.path()});
    QCOMPARE(run.code, 0);
    ::close(held);
    QCOMPARE(entries(folder), (QStringList{".trasvelo-ajeno", ".trasvelo-temario-carpeta",
                                           ".trasvelo-temario-vivo01", "Tema.pre", "entrada.csv"}));
    QVERIFY(QFileInfo(folder.file(".trasvelo-temario-enlace")).isSymLink()); // dangling, kept
}

// File names as a Windows system writes them, in Windows-1252 ("Caf\xe9 \xff" is
// "Café ÿ"): each command that is given one works on that file, and says its name back as
// it was typed. A folder so named cannot be the topics' folder, and the message says why.
void TestTemarioWriters::namesThatAreNotUtf8() {
    ProgramFolder folder;
    const QByteArray here = QFile::encodeName(folder.path());
    const QByteArray topic = "Caf\xe9 \xff.pre";
    const QByteArray csv = "Caf\xe9.csv";
    const QByteArray exported = "Caf\xe9 \xff.csv";
    const QByteArray subfolder = here + "Tem\xe1s";
    // Qt cannot remove what it cannot name: removed here, whatever the test's outcome.
    const auto removeRaw = qScopeGuard([&] {
        for (const QByteArray& name : {topic, csv, exported})
            ::unlink((here + name).constData());
        ::rmdir(subfolder.constData());
    });
    writeRaw(here + topic, record("Uno", "b", "c", "d") + record("Dos", "b", "c", "d"));
    writeRaw(here + csv, "Importada,b,c,d\n");

    TemarioRun run = runTemarioWithBytes({"comprobar", topic}, folder.path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, topic + ": 2 preguntas, correcto\n");
    QCOMPARE(run.code, 0);

    run = runTemarioWithBytes({"importar", csv, "Cafe", "--carpeta", "."}, folder.path());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray("Cafe.pre: 1 pregunta importada; tiene 1 pregunta\n"));
    QCOMPARE(storedQuestionTexts(folder.file("Cafe.pre")), QStringList{"Importada"});

    run = runTemarioWithBytes({"exportar", topic, "-o", exported}, folder.path());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, topic + ": 2 preguntas exportadas a " + exported + "\n");
    QVERIFY(readRaw(here + exported).contains("\"Dos\""));

    // A name that is missing is said to be missing, as typed.
    run = runTemarioWithBytes({"comprobar", "Ni\xf1o.pre"}, folder.path());
    QCOMPARE(run.code, 1);
    QCOMPARE(nativeName(run.err), QByteArray("trasvelo-temario: no se puede leer Ni\xf1o.pre: No "
                                             "se encontró la ruta de acceso\n"));

    QCOMPARE(::mkdir(subfolder.constData(), 0755), 0);
    run = runTemarioWithBytes({"importar", csv, "Cafe", "--carpeta", subfolder}, folder.path());
    QCOMPARE(run.code, 1);
    QCOMPARE(nativeName(run.err),
             "trasvelo-temario: el nombre de la carpeta " + subfolder +
                 "/ no es UTF-8, y trasvelo-temario solo trabaja en carpetas cuyo nombre lo es; "
                 "cámbiele el nombre\n");
}

QTEST_MAIN(TestTemarioWriters)
#include "test_temario_writers.moc"
