// The TEMARIO of every command that takes one (estadisticas, repaso, simulacro, explicaciones),
// found by the one rule of the help: a topic of the folder, with or without ".pre", else a
// file of the working folder, or a path. Each command finds the same topics and says the same
// of them.
#include "harness.h"
#include "temario_run.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

QByteArray topicOf(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        bytes += record(QStringLiteral("Pregunta ") + n, QStringLiteral("Correcta ") + n,
                        QStringLiteral("Falsa uno ") + n, QStringLiteral("Falsa dos ") + n);
    }
    return bytes;
}

// The arguments of each command around the TEMARIO.
const QList<QStringList> Commands = {
    {QStringLiteral("estadisticas")},
    {QStringLiteral("repaso"), QStringLiteral("--fecha"), QStringLiteral("2026-12-17")},
    {QStringLiteral("simulacro"), QStringLiteral("--preguntas"), QStringLiteral("1"),
     QStringLiteral("--semilla"), QStringLiteral("7")},
    {QStringLiteral("explicaciones")},
};

} // namespace

class TestTemarioLookup : public QObject {
    Q_OBJECT
  private slots:
    void everyCommandFindsTheSameTopic_data();
    void everyCommandFindsTheSameTopic();
};

void TestTemarioLookup::everyCommandFindsTheSameTopic_data() {
    QTest::addColumn<QString>("temario");
    QTest::addColumn<int>("code");
    // What the standard error begins with, CARPETA/ and TRABAJO/ for the two folders; for a
    // topic found whole, nothing of its lookup is said.
    QTest::addColumn<QString>("said");

    QTest::newRow("a topic of the folder, without .pre") << "historia" << 0 << "";
    QTest::newRow("a topic of the folder, with .pre") << "Historia.pre" << 0 << "";
    QTest::newRow("a file of the working folder only") << "Suelto.pre" << 0 << "";
    QTest::newRow("a path") << "../trabajo/Suelto.pre" << 0 << "";
    QTest::newRow("a topic of the folder with a stray tail")
        << "Cola" << 0
        << "trasvelo-temario: aviso: CARPETA/Cola.pre tiene una cola suelta de 5 bytes, que no "
           "se usa\n";
    QTest::newRow("a file outside the folder that is no topic")
        << "Roto.pre" << 1
        << "trasvelo-temario: Roto.pre no es un temario: su longitud, 2405 bytes, no es la de un "
           "número entero de preguntas de 2400 bytes\n";
    QTest::newRow("a name of the working folder without .pre")
        << "Suelto" << 1 << "trasvelo-temario: no hay ningún temario «Suelto» en CARPETA/\n";
    QTest::newRow("nothing of that name")
        << "Geografia" << 1 << "trasvelo-temario: no hay ningún temario «Geografia» en CARPETA/\n";
}

void TestTemarioLookup::everyCommandFindsTheSameTopic() {
    QFETCH(QString, temario);
    QFETCH(int, code);
    QFETCH(QString, said);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("carpeta")));
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("trabajo")));
    const QString folder = root.filePath(QStringLiteral("carpeta")) + QLatin1Char('/');
    const QString working = root.filePath(QStringLiteral("trabajo"));
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    writeFile(folder + QStringLiteral("Historia.pre"), topicOf(3));
    writeFile(folder + QStringLiteral("Cola.pre"), topicOf(2) + "cola ");
    writeFile(working + QStringLiteral("/Suelto.pre"), topicOf(2));
    writeFile(working + QStringLiteral("/Roto.pre"), topicOf(1) + "roto ");
    if (QTest::currentTestFailed())
        return;
    for (const QStringList& command : Commands) {
        const QStringList arguments =
            command + QStringList{temario, QStringLiteral("--carpeta"), QDir::cleanPath(folder)};
        TemarioRun run = runTemario(arguments, working);
        const QString err =
            run.err.replace(folder, QStringLiteral("CARPETA/")).replace(working, "TRABAJO");
        const QString what = command.first() + QStringLiteral(": ") + err;
        QVERIFY2(run.code == code, qPrintable(what));
        if (said.isEmpty())
            QVERIFY2(!err.contains(QLatin1String("aviso:")) &&
                         !err.contains(QLatin1String("no es un temario")) &&
                         !err.contains(QLatin1String("ningún temario")),
                     qPrintable(what));
        else
            QVERIFY2(err.startsWith(said), qPrintable(what));
    }
}

QTEST_GUILESS_MAIN(TestTemarioLookup)
#include "test_temario_lookup.moc"
