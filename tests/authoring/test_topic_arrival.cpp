// A topic file opened with the program (a double click in the file manager, or
// `trasvelo ARCHIVO.pre`): checked as a topic, copied into the user's topics under a name
// the program accepts, never over a topic of the same name; and what the user is told, by
// the running program and by a second copy that then refuses to run.
#include "harness.h"

#include "app/command_line.h"
#include "authoring/topic_arrival.h"
#include "platform/native_names.h"
#include "resources/catalogue.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Builds the contents of a topic of n questions at 2400 bytes each, so records(2) is 4800 bytes
// long. The fill letter marks whose bytes they are: a test that gives the old topic 'h' and the
// arriving file 'n' would see an overwrite in the bytes.
QByteArray records(int n, char fill = 'a') {
    return QByteArray(2400 * n, fill);
}

// The QFile closes when the function returns, so the bytes are on disk before the caller goes on.
// A failing check in here is recorded as a test failure but returns from this helper alone, and
// the calling test continues.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so a missing copy shows up as a mismatch wherever
// the expected bytes are not empty.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a folder, hidden ones too.
QStringList entries(const QString& folder) {
    // Hidden entries count so that a leftover with a dotted name is noticed. Leaving out "." and
    // ".." makes an untouched folder compare equal to an empty list, and sorting by name makes two
    // listings comparable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Runs the arrival of `source` on a thread of its own; should it wait on the pipe `pipe`
// for more than five seconds, the pipe is given a writer for a moment (which lets the wait
// end) and the arrival counts as hung.
std::optional<TopicArrival> arrivalWithin5s(const QString& source, const QString& folder,
                                            const QString& pipe,
                                            const std::function<void()>& betweenCheckAndCopy) {
    auto arrival = std::async(std::launch::async,
                              [&] { return addTopicFile(source, folder, betweenCheckAndCopy); });
    if (arrival.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return arrival.get();
    // A writer that comes and goes: the open waiting for it returns, and a read finds the end.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    arrival.wait();
    return std::nullopt;
}

} // namespace

class TestTopicArrival : public QObject {
    Q_OBJECT
  private slots:
    void filesAreCheckedAndCopied_data();
    void filesAreCheckedAndCopied();
    void aTopicOfTheSameNameIsNeverReplaced();
    void theTopicItselfIsAlreadyThere();
    void aCopyThatFailsLeavesNothing();
    void aFileChangedWhileCopiedIsRefused_data();
    void aFileChangedWhileCopiedIsRefused();
    void aPipeIsNeverWaitedOn();
    void aNameThatIsNotUtf8IsTaken();
    void whatTheUserIsTold();
    void theRunningProgramAddsAndTells();
    void aSecondCopyAddsThenRefusesToRun();
};

// Qt Test calls this before the test of the same name and then runs that test once per row.
// Outcomes are stored as int, so the enum needs no registration as a column type.
void TestTopicArrival::filesAreCheckedAndCopied_data() {
    QTest::addColumn<QString>("name");     // the file's name where it is, outside the folder
    QTest::addColumn<QByteArray>("bytes"); // its contents ("" and a folder: see below)
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("topic");  // the name it takes among the topics
    QTest::addColumn<QString>("reason"); // for a file that is no topic
    QTest::newRow("a topic") << "Historia.pre" << records(2) << int(TopicArrival::Added)
                             << "Historia"
                             << "";
    QTest::newRow("a name of letters, ñ and spaces")
        << "Historia de España.pre" << records(1) << int(TopicArrival::Added)
        << "Historia de España"
        << "";
    QTest::newRow("the suffix in capitals")
        << "Geografia.PRE" << records(1) << int(TopicArrival::Added) << "Geografia"
        << "";
    // The accent goes and "2º" becomes a word, so the result differs from the file's own name and
    // the outcome is Renamed, not Added.
    QTest::newRow("a name the program makes its own")
        << "Física 2º.pre" << records(3) << int(TopicArrival::Renamed) << "Fisica dos"
        << "";
    // The name has 46 characters; dropping the whole of its last word, with the space before it,
    // leaves 37.
    QTest::newRow("a name too long, cut at a word")
        << "Ciencias de la naturaleza y del medio ambiente.pre" << records(1)
        << int(TopicArrival::Renamed) << "Ciencias de la naturaleza y del medio"
        << "";
    // Nothing but punctuation: the file is refused even though its length is that of one whole
    // question, and the topic name stays empty.
    QTest::newRow("a name with nothing to make a name of")
        << "¿¡!?.pre" << records(1) << int(TopicArrival::NotATopic) << ""
        << "de su nombre no se puede hacer un nombre de temario";
    QTest::newRow("not a .pre file")
        << "archivo.txt" << records(1) << int(TopicArrival::NotATopic) << ""
        << "no es un archivo de temario (.pre)";
    // 2 x 2400 + 1 = 4801 bytes, one more than two whole questions.
    QTest::newRow("a length of no whole question")
        << "Roto.pre" << records(2) + "x" << int(TopicArrival::NotATopic) << ""
        << "su longitud, 4801 bytes, no es la de un número entero de preguntas de 2400 bytes";
    // The length is given because the first byte is zero: without it the array would end there and
    // the row would test an empty file. Two bytes and 15 characters make the 17 in the reason.
    QTest::newRow("a presentation of another program")
        << "Ventas.pre" << QByteArray("\x00\x01LOTUS FREELANCE", 17) << int(TopicArrival::NotATopic)
        << ""
        << "su longitud, 17 bytes, no es la de un número entero de preguntas de 2400 bytes";
    // Zero is a multiple of 2400, so a test of the remainder alone would let this file through; it
    // has a reason of its own.
    QTest::newRow("empty") << "Vacio.pre" << QByteArray() << int(TopicArrival::NotATopic) << ""
                           << "está vacío, sin ninguna pregunta";
    // The bytes are a marker here, as in the next row: the test reads it to decide what to put at
    // the source path and does not write it to a file.
    QTest::newRow("a folder") << "Carpeta.pre" << QByteArray("<folder>")
                              << int(TopicArrival::NotATopic) << ""
                              << "no es un archivo";
    QTest::newRow("missing") << "Nada.pre" << QByteArray("<missing>")
                             << int(TopicArrival::NotATopic) << ""
                             << "no se puede leer: no existe la carpeta o el archivo";
}

void TestTopicArrival::filesAreCheckedAndCopied() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QString, topic);
    QFETCH(QString, reason);
    QTemporaryDir outside;
    QTemporaryDir topics;
    const QString source = outside.filePath(name);
    // With the "<missing>" marker neither branch creates anything, so addTopicFile gets a path
    // where nothing exists.
    if (bytes == "<folder>")
        QVERIFY(QDir().mkdir(source));
    else if (bytes != "<missing>")
        write(source, bytes);

    const TopicArrival a = addTopicFile(source, topics.path());
    QCOMPARE(int(a.outcome), outcome);
    QCOMPARE(a.source, source);
    QCOMPARE(a.topicName, topic);
    QCOMPARE(a.reason, reason);
    if (a.added()) {
        // Copied byte for byte under the name and ".pre", and nothing else left there.
        QCOMPARE(entries(topics.path()), QStringList{topic + QStringLiteral(".pre")});
        QCOMPARE(read(topics.filePath(topic + QStringLiteral(".pre"))), bytes);
    } else {
        // A refused file must leave the topics folder as empty as it was made, without a partial
        // or temporary copy.
        QCOMPARE(entries(topics.path()), QStringList());
    }
    // The file named is never touched.
    if (bytes != "<folder>" && bytes != "<missing>")
        QCOMPARE(read(source), bytes);
}

// Three names meet two topics already present: two differ from "Historia" in letter case alone,
// and "Física 2" collides only after it has been turned into "Fisica dos". This shows that the
// comparison is made on the name the topic would take, not on the file's own.
void TestTopicArrival::aTopicOfTheSameNameIsNeverReplaced() {
    // Letter case ignored, as the program looks topics up; a made name counts the same.
    QTemporaryDir outside;
    QTemporaryDir topics;
    write(topics.filePath(QStringLiteral("Historia.pre")), records(3, 'h'));
    write(topics.filePath(QStringLiteral("Fisica dos.pre")), records(1, 'f'));
    // Taken before the loop, so that the comparison after it also catches an extra file, such as a
    // copy under a variant name.
    const QStringList before = entries(topics.path());
    for (const QString& name : {QStringLiteral("historia.pre"), QStringLiteral("HISTORIA.PRE"),
                                QStringLiteral("Física 2.pre")}) {
        const QString source = outside.filePath(name);
        write(source, records(1, 'n'));
        const TopicArrival a = addTopicFile(source, topics.path());
        QCOMPARE(int(a.outcome), int(TopicArrival::NameTaken));
        QVERIFY(!a.added());
        // Named as the topic that is there.
        QCOMPARE(a.topicName, name.startsWith(QLatin1String("F")) ? QStringLiteral("Fisica dos")
                                                                  : QStringLiteral("Historia"));
        // Each pass starts with an empty outside folder, so two names that differ in case cannot
        // meet there on a file system that ignores case.
        QFile::remove(source);
    }
    QCOMPARE(entries(topics.path()), before);
    QCOMPARE(read(topics.filePath(QStringLiteral("Historia.pre"))), records(3, 'h'));
    QCOMPARE(read(topics.filePath(QStringLiteral("Fisica dos.pre"))), records(1, 'f'));
}

void TestTopicArrival::theTopicItselfIsAlreadyThere() {
    // A double click on a topic of the user's own folder: nothing to copy, nothing refused.
    QTemporaryDir topics;
    const QString topic = topics.filePath(QStringLiteral("Historia.pre"));
    write(topic, records(2));
    // The folder is passed with a final slash here and without one in the tests above; both forms
    // have to work. The source must be recognised as the topic itself before its name is compared,
    // or it would be reported as NameTaken by itself.
    const TopicArrival a = addTopicFile(topic, topics.path() + QLatin1Char('/'));
    QCOMPARE(int(a.outcome), int(TopicArrival::AlreadyThere));
    QCOMPARE(a.topicName, QStringLiteral("Historia"));
    QCOMPARE(entries(topics.path()), QStringList{QStringLiteral("Historia.pre")});
}

void TestTopicArrival::aCopyThatFailsLeavesNothing() {
    // The user's folder cannot be written: on a read-only file system where one can be
    // mounted, else with a file where the folder should be.
    QTemporaryDir outside;
    const QString source = outside.filePath(QStringLiteral("Historia.pre"));
    write(source, records(1));
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("trasvelo"));
    QVERIFY(QDir().mkdir(folder));
    // Declared after home, so it is destroyed before home removes its folder. The folder is
    // created first because a mount needs an existing place to go over.
    TestMount mount;
    const bool readOnly = mount.readOnlyOver(folder);
    if (!readOnly) {
        // The folder has to go before a file can take its path. The topics folder can then be
        // neither used nor created.
        QVERIFY(QDir(folder).removeRecursively());
        write(folder, "in the way");
    }
    const TopicArrival a = addTopicFile(source, folder);
    QCOMPARE(int(a.outcome), int(TopicArrival::Failed));
    // Which text is expected depends on the obstacle that could be set up. Both show the folder
    // with a final slash, although it was passed without one.
    const QString expected =
        readOnly ? QStringLiteral("no se puede escribir en %1/: el sistema de archivos es de "
                                  "solo lectura")
                       .arg(folder)
                 : QStringLiteral("no se puede crear la carpeta %1/: una parte de la ruta es un "
                                  "archivo, no una carpeta")
                       .arg(folder);
    QCOMPARE(a.reason, expected);
    // The failed attempt must not alter what stood in its way: the read-only folder stays empty,
    // and the blocking file keeps its contents.
    if (readOnly)
        QCOMPARE(entries(folder), QStringList());
    else
        QCOMPARE(read(folder), QByteArray("in the way"));
}

// A topic opened while it is still being written (a download, a copy to the desktop):
// whatever the writer does between the check and the end of the copy, nothing is placed,
// and the reason is said.
void TestTopicArrival::aFileChangedWhileCopiedIsRefused_data() {
    QTest::addColumn<qint64>("newLength"); // -1: the same length, rewritten
    QTest::newRow("a record more") << qint64(2400 * 81);
    QTest::newRow("half a record more") << qint64(2400 * 80 + 1200);
    QTest::newRow("cut short") << qint64(2400 * 40);
    QTest::newRow("rewritten, the same length") << qint64(-1);
}

void TestTopicArrival::aFileChangedWhileCopiedIsRefused() {
    QFETCH(qint64, newLength);
    QTemporaryDir outside;
    QTemporaryDir topics;
    const QString source = outside.filePath(QStringLiteral("Creciendo.pre"));
    write(source, records(80));
    const QByteArray native = QFile::encodeName(source);
    const auto writer = [&] {
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        if (newLength < 0) {
            QCOMPARE(::pwrite(fd, "b", 1, 100), ssize_t(1));
            // A time of its own, also where the clock moves in coarse steps.
            const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
            QCOMPARE(::futimens(fd, later), 0);
        } else {
            QCOMPARE(::ftruncate(fd, off_t(newLength)), 0);
        }
        ::close(fd);
    };
    const TopicArrival a = addTopicFile(source, topics.path(), writer);
    QCOMPARE(int(a.outcome), int(TopicArrival::Failed));
    QCOMPARE(a.reason, QStringLiteral("el archivo ha cambiado mientras se copiaba (quizá aún se "
                                      "está escribiendo o descargando); ábralo otra vez cuando "
                                      "esté completo"));
    QCOMPARE(entries(topics.path()), QStringList());
    QCOMPARE(arrivalProblems({a}),
             QStringLiteral("No se ha añadido «Creciendo.pre»: el archivo ha cambiado mientras "
                            "se copiaba (quizá aún se está escribiendo o descargando); ábralo "
                            "otra vez cuando esté completo."));
    // Once it is whole, it is added.
    QCOMPARE(int(addTopicFile(source, topics.path()).outcome),
             newLength < 0 || newLength % 2400 == 0 ? int(TopicArrival::Added)
                                                    : int(TopicArrival::NotATopic));
}

// A pipe under a topic's name never keeps the window waiting: named as it is, it is
// refused at once; put in place of the file between the check and the copy, the file that
// was checked is the one copied.
void TestTopicArrival::aPipeIsNeverWaitedOn() {
    QTemporaryDir outside;
    QTemporaryDir topics;
    const QString pipe = outside.filePath(QStringLiteral("Tubo.pre"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    std::optional<TopicArrival> a = arrivalWithin5s(pipe, topics.path(), pipe, {});
    QVERIFY2(a, "the arrival waited on the pipe");
    QCOMPARE(int(a->outcome), int(TopicArrival::NotATopic));
    QCOMPARE(a->reason, QStringLiteral("no es un archivo"));

    const QString source = outside.filePath(QStringLiteral("Historia.pre"));
    write(source, records(2, 'h'));
    const auto swap = [&] {
        QCOMPARE(
            ::rename(QFile::encodeName(pipe).constData(), QFile::encodeName(source).constData()),
            0);
    };
    a = arrivalWithin5s(source, topics.path(), source, swap);
    QVERIFY2(a, "the arrival waited on the pipe put in place of the file");
    QCOMPARE(int(a->outcome), int(TopicArrival::Added));
    QCOMPARE(read(topics.filePath(QStringLiteral("Historia.pre"))), records(2, 'h'));
}

// A topic whose name was written on Windows, in Windows-1252 ("Caf\xe9 \xff.pre" is
// "Café ÿ.pre"), named on the command line: it is found, and added under a name made of
// what the name reads as.
void TestTopicArrival::aNameThatIsNotUtf8IsTaken() {
    QTemporaryDir outside;
    QTemporaryDir topics;
    const QByteArray raw = QFile::encodeName(outside.path()) + "/Caf\xe9 \xff.pre";
    // Qt cannot remove what it cannot name: removed here, whatever the test's outcome.
    const auto removeRaw = qScopeGuard([&raw] { ::unlink(raw.constData()); });
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, records(1, 'c').constData(), 2400), ssize_t(2400));
    ::close(fd);
    // As main() makes the arguments of its command line.
    const CommandLineAnswer line =
        readCommandLine({QStringLiteral("trasvelo"), nameFromNative(raw),
                         nameFromNative(QFile::encodeName(outside.path()) + "/Ni\xf1o.pre")});
    QCOMPARE(line.files.size(), 2);
    QCOMPARE(nativeName(line.files.first()), raw);
    const QList<TopicArrival> arrivals{addTopicFile(line.files.at(0), topics.path()),
                                       addTopicFile(line.files.at(1), topics.path())};
    QCOMPARE(int(arrivals.first().outcome), int(TopicArrival::Renamed));
    QCOMPARE(arrivals.first().topicName, QStringLiteral("Cafe y"));
    QCOMPARE(read(topics.filePath(QStringLiteral("Cafe y.pre"))), records(1, 'c'));
    QCOMPARE(arrivalNotice(arrivals), QStringLiteral("Se ha añadido «Café ÿ.pre» a sus temarios "
                                                     "con el nombre «Cafe y»."));
    // One that is missing is said to be missing, under the name it reads as.
    QCOMPARE(arrivalProblems(arrivals),
             QStringLiteral("No se ha añadido «Niño.pre»: no es un temario de TRASVELO (no se "
                            "puede leer: no existe la carpeta o el archivo)."));
}

// No file is touched: the results are filled in by hand and mixed on purpose, so the test shows
// each function picking out its own outcomes and keeping their order in the list.
void TestTopicArrival::whatTheUserIsTold() {
    QList<TopicArrival> arrivals;
    const auto arrival = [&](TopicArrival::Outcome outcome, const QString& source,
                             const QString& topic, const QString& reason = {}) {
        TopicArrival a;
        a.outcome = outcome;
        a.source = source;
        a.topicName = topic;
        a.reason = reason;
        arrivals << a;
    };
    arrival(TopicArrival::Added, "/home/ana/Descargas/Historia.pre", "Historia");
    arrival(TopicArrival::NotATopic, "/home/ana/notas.txt", "",
            "no es un archivo de temario (.pre)");
    arrival(TopicArrival::Renamed, "/media/usb/Física 2º.pre", "Fisica dos");
    arrival(TopicArrival::NameTaken, "/media/usb/historia.pre", "historia");
    arrival(TopicArrival::AlreadyThere, "/home/ana/.local/share/trasvelo/Quimica.pre", "Quimica");
    arrival(TopicArrival::Failed, "/media/usb/Arte.pre", "Arte",
            "no se puede escribir en /home/ana/.local/share/trasvelo/: disco lleno");
    // Added, Renamed and AlreadyThere belong to the notice, one sentence each, separated by a
    // carriage return and with none after the last.
    QCOMPARE(arrivalNotice(arrivals),
             QStringLiteral("Se ha añadido el temario «Historia» a sus temarios.\r"
                            "Se ha añadido «Física 2º.pre» a sus temarios con el nombre "
                            "«Fisica dos».\r"
                            "El temario «Quimica» ya está entre sus temarios."));
    // NotATopic, NameTaken and Failed belong to the problems. The file is quoted without its
    // folder; the reason goes in brackets after the general sentence for NotATopic, and directly
    // after the colon for Failed.
    QCOMPARE(arrivalProblems(arrivals),
             QStringLiteral("No se ha añadido «notas.txt»: no es un temario de TRASVELO (no es "
                            "un archivo de temario (.pre)).\r"
                            "No se ha añadido «historia.pre»: ya hay un temario «historia» entre "
                            "sus temarios, y no se sustituye. Cambie el nombre del archivo para "
                            "añadirlo.\r"
                            "No se ha añadido «Arte.pre»: no se puede escribir en "
                            "/home/ana/.local/share/trasvelo/: disco lleno."));
    // An empty list gives an empty text, by which a caller can tell that there is no box to show.
    QCOMPARE(arrivalNotice({}), QString());
    QCOMPARE(arrivalProblems({}), QString());
}

void TestTopicArrival::theRunningProgramAddsAndTells() {
    Harness h;
    QVERIFY(h.start());
    QTemporaryDir outside;
    write(outside.filePath(QStringLiteral("Historia.pre")), records(2));
    write(outside.filePath(QStringLiteral("notas.txt")), "texto");
    // The topic already present is "Arte" and the arriving file is "arte.pre": the message
    // expected below quotes the file as it was named and the topic as it is stored.
    h.folder.writeNumberedTopic(QStringLiteral("Arte.pre"), 1);
    write(outside.filePath(QStringLiteral("arte.pre")), records(1));
    const ArrivingTopics arriving{{outside.filePath(QStringLiteral("Historia.pre")),
                                   outside.filePath(QStringLiteral("notas.txt")),
                                   outside.filePath(QStringLiteral("arte.pre"))},
                                  h.arch.RutaApp};
    // What was not added first, then what was; each in one box.
    h.prompter.expectMessage(QStringLiteral("No se ha añadido «notas.txt»: no es un temario de "
                                            "TRASVELO (no es un archivo de temario (.pre)).\r"
                                            "No se ha añadido «arte.pre»: ya hay un temario "
                                            "«Arte» entre sus temarios, y no se sustituye. "
                                            "Cambie el nombre del archivo para añadirlo."),
                             MsgButtons::Ok, MsgIcon::Critical);
    h.prompter.expectMessage(QStringLiteral("Se ha añadido el temario «Historia» a sus temarios."),
                             MsgButtons::Ok, MsgIcon::Information);
    // The expectations are set before this call because the boxes are answered while it runs. One
    // call handles three files but shows two boxes, one for each kind of result.
    h.program->addArrivingTopics(arriving);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.folder.readBytes(QStringLiteral("Historia.pre")), records(2));
    // The new topic is there to be chosen, and the window is as it was.
    QCOMPARE(h.main->Modo, int(ModoInactivo));
    // Choosing the topic in the list shows that the program finds the new file without being
    // restarted.
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::chooseEntry(QStringLiteral("Historia.pre")));
    h.main->MenSes->trigger();
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(h.arch.NomTem, QStringLiteral("Historia.pre"));

    // With no file, nothing is said.
    h.prompter.clear();
    h.program->addArrivingTopics({});
    QCOMPARE(h.prompter.log().size(), 0);
}

void TestTopicArrival::aSecondCopyAddsThenRefusesToRun() {
    // Another copy runs: the topic is added all the same, the user is told, and then the
    // usual refusal ends this copy without its window.
    Harness h;
    // Makes the guard report another running copy, which is what leads load to refuse.
    h.guard.another = true;
    QTemporaryDir outside;
    write(outside.filePath(QStringLiteral("Historia.pre")), records(1));
    QString folder = h.folder.path();
    folder.chop(1);
    h.prompter.expectMessage(QStringLiteral("Se ha añadido el temario «Historia» a sus temarios."),
                             MsgButtons::Ok, MsgIcon::Information);
    h.prompter.expectMessage(msg(35), MsgButtons::Ok, MsgIcon::Critical);
    // At 15 twips per pixel, 12000 x 9000 is a screen of 800 x 600 pixels. The arriving file goes
    // in with the call because load has to add it before it refuses; the order of the two expected
    // messages checks this.
    QVERIFY(!h.program->load(12000, 9000, folder, h.guard, QString(),
                             {{outside.filePath(QStringLiteral("Historia.pre"))}, folder}));
    QCOMPARE(h.prompter.verify(), QString());
    // The refusal ends the program exactly once, and the topic copied before it stays in the
    // folder.
    QCOMPARE(h.ender.ends, 1);
    QVERIFY(!h.main->isVisible());
    QCOMPARE(h.folder.readBytes(QStringLiteral("Historia.pre")), records(1));
}

// Supplies main() with an application object, which the tests with windows need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTopicArrival)
#include "test_topic_arrival.moc"
