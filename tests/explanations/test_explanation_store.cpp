// The file of the teacher's explanations, on real files in a temporary folder, through the
// explanations library alone: what it keeps and how it reads, that nothing it cannot read is
// ever lost, that an edit is followed without making a file, and that writers at once keep
// each other's changes.
#include "explanations/explanation_store.h"
#include "explanations/explanation_text.h"
#include "topics/regpre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace trasvelo;
using namespace trasvelo::explanations;

namespace {

// A topic's record of a question and its right answer.
QByteArray record(const QString& question, const QString& right) {
    RegPre r;
    r.set(question, right, QStringLiteral("Falsa uno"), QStringLiteral("Falsa dos"));
    return r.toBytes();
}

QuestionIdentity identityOf(const QString& question, const QString& right) {
    return questionIdentity(record(question, right));
}

class Folder {
  public:
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    QString store() const { return storePath(path()); }
    QByteArray bytes() const {
        QFile f(store());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void write(const QByteArray& bytes) const {
        QFile f(store());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    QStringList entries() const {
        return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

  private:
    QTemporaryDir dir_;
};

const QByteArray Heading = R"({"formato":"explicaciones de Trasvelo","version":1})"
                           "\n";

StoreChange keep(const Folder& folder, const QString& question, const QString& right,
                 const QString& text) {
    return storeExplanations(folder.path(), {explanationOf(record(question, right), text)},
                             Waiter::Companion);
}

} // namespace

class TestExplanationStore : public QObject {
    Q_OBJECT
  private slots:
    void textsAreMadePlain_data();
    void textsAreMadePlain();
    void theBound();
    void aFileOfItsOwnThatAStudentReads();
    void keptByTheQuestionsIdentity();
    void nothingToDoWritesNothing();
    void noFileIsNoExplanations();
    void whatCannotBeReadIsKeptAsItIs();
    void aFileThatIsNotOursIsNeverWritten_data();
    void aFileThatIsNotOursIsNeverWritten();
    void whatIsNoFileIsNeverWrittenOver();
    void aReadOnlyFileIsNotWritten();
    void anEditIsFollowed();
    void anEditWithNothingToFollowMakesNoFile();
    void writersAtOnceKeepEachOthersChanges();
};

void TestExplanationStore::textsAreMadePlain_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("every line break a LF")
        << QStringLiteral("uno\r\ndos\rtres\u2028cuatro\u2029cinco\nseis")
        << QStringLiteral("uno\ndos\ntres\ncuatro\ncinco\nseis");
    QTest::newRow("spaces and line breaks around go, inside stay")
        << QStringLiteral(" \r\n\t Art. 21.3\n\n  de la Ley 39/2015. \u00a0\n")
        << QStringLiteral("Art. 21.3\n\n  de la Ley 39/2015.");
    QTest::newRow("control characters go, tabs stay")
        << QStringLiteral("a\x01\x1f\x7f b\tc\x0b\x0c") << QStringLiteral("a b\tc");
    QTest::newRow("what XML cannot hold goes")
        << QStringLiteral("a\uFFFEb\uFFFFc") + QChar(0xD800) + QStringLiteral("d") + QChar(0xDC00)
        << QStringLiteral("abcd");
    QTest::newRow("any script and a pair of surrogates stay")
        << QStringLiteral("Ω 日本語 \U0001F600 «ñ»") << QStringLiteral("Ω 日本語 \U0001F600 «ñ»");
    QTest::newRow("blank is none") << QStringLiteral(" \r\n\t\x01 ") << QString();
}

void TestExplanationStore::textsAreMadePlain() {
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(plainExplanation(text), plain);
    QCOMPARE(plainExplanation(plain), plain); // made plain once for all
}

void TestExplanationStore::theBound() {
    QCOMPARE(explanationProblem(QString(MostExplanationChars, QLatin1Char('a'))), QString());
    QCOMPARE(explanationProblem(QString(MostExplanationChars + 1, QLatin1Char('a'))),
             QStringLiteral("ocupa 10001 caracteres y caben 10000"));
}

// One line of UTF-8 JSON each, its identity first as a string, the question's texts for the
// reader, every character as it is but those JSON escapes.
void TestExplanationStore::aFileOfItsOwnThatAStudentReads() {
    Folder folder;
    const StoreChange change =
        keep(folder, QStringLiteral("¿Qué plazo\r\ntiene?"), QStringLiteral("Tres meses"),
             QStringLiteral("Art. 21.3 «Ley» \"39/2015\"\n\\ y\tfin ☃"));
    QCOMPARE(change.error, QString());
    QVERIFY(change.written);
    QCOMPARE(change.added, 1);
    QCOMPARE(folder.entries(), QStringList{FileName});
    const QuestionIdentity id =
        identityOf(QStringLiteral("¿Qué plazo\r\ntiene?"), QStringLiteral("Tres meses"));
    QCOMPARE(folder.bytes(),
             Heading + QStringLiteral("{\"identidad\":\"%1\",\"pregunta\":\"¿Qué plazo\\ntiene?\","
                                      "\"correcta\":\"Tres meses\",\"explicacion\":\"Art. 21.3 "
                                      "«Ley» \\\"39/2015\\\"\\n\\\\ y\\tfin ☃\"}\n")
                           .arg(id)
                           .toUtf8());
    const StoreReading reading = readExplanations(folder.path());
    QVERIFY(reading.exists);
    QCOMPARE(reading.problem, QString());
    QCOMPARE(reading.explanations.size(), 1);
    QCOMPARE(reading.explanations.of(id),
             QStringLiteral("Art. 21.3 «Ley» \"39/2015\"\n\\ y\tfin ☃"));
    QCOMPARE(reading.explanations.ofRecord(
                 record(QStringLiteral("¿Qué plazo\r\ntiene?"), QStringLiteral("Tres meses"))),
             reading.explanations.of(id));
}

// The question and its right answer make the identity: the wrong answers do not count, and
// another right answer is another question. A new text takes the old one's place.
void TestExplanationStore::keptByTheQuestionsIdentity() {
    Folder folder;
    QCOMPARE(keep(folder, "Uno", "a", "Primera").error, QString());
    QCOMPARE(keep(folder, "Dos", "b", "Segunda").error, QString());
    RegPre otherWrong;
    otherWrong.set("Uno", "a", "Otra", "Distinta");
    QCOMPARE(readExplanations(folder.path()).explanations.ofRecord(otherWrong.toBytes()),
             QStringLiteral("Primera"));
    QCOMPARE(readExplanations(folder.path()).explanations.of(identityOf("Uno", "b")), QString());

    const StoreChange replaced = keep(folder, "Uno", "a", "Primera, corregida");
    QCOMPARE(replaced.replaced, 1);
    QCOMPARE(replaced.added, 0);
    const QList<QByteArray> lines = folder.bytes().split('\n');
    QCOMPARE(lines.size(), 4);                           // the heading, two explanations, the end
    QVERIFY(lines.at(1).contains("Primera, corregida")); // in its place
    QVERIFY(lines.at(2).contains("Segunda"));

    const StoreChange removed =
        removeExplanation(folder.path(), identityOf("Uno", "a"), Waiter::Companion);
    QCOMPARE(removed.removed, 1);
    const StoreReading reading = readExplanations(folder.path());
    QCOMPARE(reading.explanations.size(), 1);
    QCOMPARE(reading.explanations.of(identityOf("Dos", "b")), QStringLiteral("Segunda"));
}

void TestExplanationStore::nothingToDoWritesNothing() {
    Folder folder;
    QCOMPARE(keep(folder, "Uno", "a", "Primera").error, QString());
    const QDateTime before = QFileInfo(folder.store()).lastModified();
    const QByteArray bytes = folder.bytes();
    QTest::qSleep(20);
    const StoreChange same = keep(folder, "Uno", "a", "Primera");
    QVERIFY(!same.written);
    QCOMPARE(same.added + same.replaced, 0);
    QVERIFY(!removeExplanation(folder.path(), identityOf("Dos", "b"), Waiter::Companion).written);
    QVERIFY(!keep(folder, "Dos", "b", QString()).written); // a blank one is none
    QCOMPARE(QFileInfo(folder.store()).lastModified(), before);
    QCOMPARE(folder.bytes(), bytes);
}

void TestExplanationStore::noFileIsNoExplanations() {
    Folder folder;
    const StoreReading reading = readExplanations(folder.path());
    QVERIFY(!reading.exists);
    QCOMPARE(reading.problem, QString());
    QVERIFY(reading.explanations.isEmpty());
    QVERIFY(!removeExplanation(folder.path(), 42, Waiter::Companion).written);
    QCOMPARE(folder.entries(), QStringList()); // reading and removing make nothing
    // An empty file, or one of blank lines, holds none, and takes its heading when written.
    folder.write("\n\n");
    QCOMPARE(readExplanations(folder.path()).problem, QString());
    QCOMPARE(keep(folder, "Uno", "a", "Primera").error, QString());
    QVERIFY(folder.bytes().startsWith(Heading + "\n\n{\"identidad\""));
}

// A line spoiled by hand (JSON cut, an identity that is no number, bytes that are no UTF-8,
// no text) is said with its number, and every change keeps it, byte for byte; the lines
// around it are read. A later line of an identity wins.
void TestExplanationStore::whatCannotBeReadIsKeptAsItIs() {
    Folder folder;
    const QuestionIdentity uno = identityOf("Uno", "a");
    const QByteArray spoiled =
        QByteArray("{\"identidad\":\"") + QByteArray::number(uno) + "\",\"explicacion\":\"cortada";
    const QByteArray notANumber = R"({"identidad":"doce","explicacion":"x"})";
    const QByteArray notUtf8 = "{\"identidad\":\"7\",\"explicacion\":\"caf\xe9\"}";
    const QByteArray noText = R"({"identidad":"8","explicacion":3})";
    folder.write(
        Heading + spoiled + "\r\n" +
        QStringLiteral("{\"identidad\":\"%1\",\"explicacion\":\"Vieja\"}\n").arg(uno).toUtf8() +
        notANumber + "\n" + notUtf8 + "\n" + noText + "\n" +
        QStringLiteral("{\"identidad\": \"%1\" , \"explicacion\":\"Nueva\"}\n").arg(uno).toUtf8());
    StoreReading reading = readExplanations(folder.path());
    QCOMPARE(reading.problem, QString());
    QCOMPARE(reading.unreadLines,
             QStringList({"línea 2: no se entiende (no es la línea de una explicación), y se deja "
                          "como está",
                          "línea 4: no se entiende (no es la línea de una explicación), y se deja "
                          "como está",
                          "línea 5: no se entiende (no es la línea de una explicación), y se deja "
                          "como está",
                          "línea 6: no se entiende (no es la línea de una explicación), y se deja "
                          "como está"}));
    QCOMPARE(reading.explanations.of(uno), QStringLiteral("Nueva"));
    QCOMPARE(reading.explanations.size(), 1);

    QCOMPARE(keep(folder, "Dos", "b", "Segunda").error, QString());
    const QByteArray after = folder.bytes();
    for (const QByteArray& line : {spoiled, notANumber, notUtf8, noText})
        QVERIFY2(after.contains(line + '\n'), line.constData());
    reading = readExplanations(folder.path());
    QCOMPARE(reading.unreadLines.size(), 4);
    QCOMPARE(reading.explanations.size(), 2);
    // The identity's own lines become one, in the place of the first, with the last text;
    // the text the last one holds already is no change.
    QVERIFY(!keep(folder, "Uno", "a", "Nueva").written);
    QCOMPARE(keep(folder, "Uno", "a", "Otra").replaced, 1);
    QCOMPARE(readExplanations(folder.path()).explanations.of(uno), QStringLiteral("Otra"));
    QCOMPARE(folder.bytes().count("\"explicacion\":\"Otra\""), 1);
    QVERIFY(!folder.bytes().contains("Vieja"));
    QVERIFY(folder.bytes().contains(spoiled + '\n'));
}

void TestExplanationStore::aFileThatIsNotOursIsNeverWritten_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    const QString notOurs = QStringLiteral("no es un archivo de explicaciones de Trasvelo (su "
                                           "primera línea no lo dice)");
    QTest::newRow("another program's text") << QByteArray("Mis notas de historia\n") << notOurs;
    QTest::newRow("JSON of another kind") << QByteArray("{\"nombre\":\"x\"}\n") << notOurs;
    QTest::newRow("a binary file") << QByteArray("\x00\x01\xff\xfe", 4) << notOurs;
    QTest::newRow("a later Trasvelo's")
        << QByteArray("{\"formato\":\"explicaciones de Trasvelo\",\"version\":2}\n{}\n")
        << QStringLiteral("es de una versión más nueva de Trasvelo");
}

void TestExplanationStore::aFileThatIsNotOursIsNeverWritten() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    Folder folder;
    folder.write(bytes);
    const StoreReading reading = readExplanations(folder.path());
    QVERIFY(reading.exists);
    QCOMPARE(reading.problem, problem);
    QVERIFY(reading.explanations.isEmpty());
    const StoreChange change = keep(folder, "Uno", "a", "Primera");
    QCOMPARE(change.error, problem);
    QVERIFY(!change.written);
    QCOMPARE(change.added, 0);
    QCOMPARE(folder.bytes(), bytes);
    QCOMPARE(folder.entries(), QStringList{FileName}); // no temporary file left
}

// What holds the file's name and is no file is never written over, and said at once.
void TestExplanationStore::whatIsNoFileIsNeverWrittenOver() {
    Folder folder;
    QVERIFY(QDir(folder.path()).mkdir(FileName));
    StoreChange change = keep(folder, "Uno", "a", "Primera");
    QCOMPARE(change.error, QStringLiteral("Error de acceso a la ruta o al archivo"));
    QVERIFY(QFileInfo(folder.store()).isDir());
    QVERIFY(QDir(folder.path()).rmdir(FileName));
    QVERIFY(QFile::link(folder.path() + "ninguno", folder.store()));
    change = keep(folder, "Uno", "a", "Primera"); // not taken for a writer's file, waited for
    QCOMPARE(change.error, QStringLiteral("es un enlace a algo que no existe"));
    QVERIFY(QFileInfo(folder.store()).isSymLink());
    QVERIFY(!QFileInfo::exists(folder.path() + "ninguno"));
}

void TestExplanationStore::aReadOnlyFileIsNotWritten() {
    Folder folder;
    QCOMPARE(keep(folder, "Uno", "a", "Primera").error, QString());
    const QByteArray bytes = folder.bytes();
    QVERIFY(QFile::setPermissions(folder.store(), QFile::ReadOwner | QFile::ReadGroup));
    const StoreChange change = keep(folder, "Dos", "b", "Segunda");
    QCOMPARE(change.error, QStringLiteral("es de solo lectura"));
    QCOMPARE(folder.bytes(), bytes);
    QCOMPARE(folder.entries(), QStringList{FileName});
    QVERIFY(QFile::setPermissions(folder.store(), QFile::ReadOwner | QFile::WriteOwner));
    // A replaced file keeps its permissions.
    QVERIFY(::chmod(QFile::encodeName(folder.store()).constData(), 0640) == 0);
    QCOMPARE(keep(folder, "Dos", "b", "Segunda").error, QString());
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(folder.store()).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0640));
}

// The question "Uno" edited into "Uno editada": its explanation is the new one's too, and the
// old one stays for the same question elsewhere. A new question that has its own keeps it.
void TestExplanationStore::anEditIsFollowed() {
    Folder folder;
    QCOMPARE(keep(folder, "Uno", "a", "Primera").error, QString());
    QCOMPARE(keep(folder, "Tres", "c", "Tercera").error, QString());
    const QuestionIdentity uno = identityOf("Uno", "a");
    StoreChange followed =
        followEdit(folder.path(), uno, record("Uno editada", "a"), Waiter::Program);
    QCOMPARE(followed.error, QString());
    QCOMPARE(followed.added, 1);
    StoreReading reading = readExplanations(folder.path());
    QCOMPARE(reading.explanations.of(identityOf("Uno editada", "a")), QStringLiteral("Primera"));
    QCOMPARE(reading.explanations.of(uno), QStringLiteral("Primera"));
    QVERIFY(folder.bytes().contains("\"pregunta\":\"Uno editada\""));
    // "Uno" edited into "Tres", which has its own explanation: it keeps it.
    const QByteArray bytes = folder.bytes();
    followed = followEdit(folder.path(), uno, record("Tres", "c"), Waiter::Program);
    QVERIFY(!followed.written);
    QCOMPARE(folder.bytes(), bytes);
    QCOMPARE(readExplanations(folder.path()).explanations.of(identityOf("Tres", "c")),
             QStringLiteral("Tercera"));
}

void TestExplanationStore::anEditWithNothingToFollowMakesNoFile() {
    Folder folder;
    StoreChange followed =
        followEdit(folder.path(), identityOf("Uno", "a"), record("Otra", "a"), Waiter::Program);
    QCOMPARE(followed.error, QString());
    QVERIFY(!followed.written);
    QCOMPARE(folder.entries(), QStringList());
    // A question without one, in a file of others: the file is left as it is.
    QCOMPARE(keep(folder, "Dos", "b", "Segunda").error, QString());
    const QByteArray bytes = folder.bytes();
    followed =
        followEdit(folder.path(), identityOf("Uno", "a"), record("Otra", "a"), Waiter::Program);
    QVERIFY(!followed.written);
    QCOMPARE(folder.bytes(), bytes);
    // Its identity in the file, but in a line that is no explanation: nothing to follow.
    const QByteArray spoiled =
        bytes + "{\"identidad\":\"" + QByteArray::number(identityOf("Uno", "a")) + "\"}\n";
    folder.write(spoiled);
    followed =
        followEdit(folder.path(), identityOf("Uno", "a"), record("Otra", "a"), Waiter::Program);
    QVERIFY(!followed.written);
    QCOMPARE(folder.bytes(), spoiled);
}

// Eight writers at once, each keeping 20 explanations one by one: none is lost, each waits
// for the one before under the file's lock and changes what it wrote.
void TestExplanationStore::writersAtOnceKeepEachOthersChanges() {
    Folder folder;
    constexpr int Writers = 8;
    constexpr int Each = 20;
    std::vector<std::thread> writers;
    std::vector<QString> errors(Writers);
    for (int w = 0; w < Writers; ++w) {
        writers.emplace_back([&folder, &errors, w] {
            for (int i = 0; i < Each; ++i) {
                const QString n = QStringLiteral("%1-%2").arg(w).arg(i);
                const StoreChange c = keep(folder, "Pregunta " + n, "a", "Explicación " + n);
                if (!c.error.isEmpty() || c.added != 1)
                    errors[size_t(w)] = c.error.isEmpty() ? QStringLiteral("not added") : c.error;
            }
        });
    }
    for (std::thread& t : writers)
        t.join();
    for (const QString& e : errors)
        QCOMPARE(e, QString());
    const StoreReading reading = readExplanations(folder.path());
    QCOMPARE(reading.explanations.size(), Writers * Each);
    for (int w = 0; w < Writers; ++w) {
        for (int i = 0; i < Each; ++i) {
            const QString n = QStringLiteral("%1-%2").arg(w).arg(i);
            QCOMPARE(reading.explanations.of(identityOf("Pregunta " + n, "a")), "Explicación " + n);
        }
    }
    QCOMPARE(folder.entries(), QStringList{FileName}); // no temporary file left
}

QTEST_GUILESS_MAIN(TestExplanationStore)
#include "test_explanation_store.moc"
