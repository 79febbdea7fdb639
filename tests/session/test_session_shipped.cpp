// The files that ship in the program folder: the topic source reader, the topic writer,
// the sounds, the copy that never replaces a file, and the files the build has made.
#include "harness.h"

#include "shipping.h"
#include "topic_source.h"
#include "waves.h"

#include "platform/sound_file.h"
#include "topics/modarch.h"
#include "topics/regpre.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace trasvelo;
using namespace trasvelo::shipping;
using namespace trasvelo::testing;

Q_DECLARE_METATYPE(std::vector<trasvelo::shipping::SourceQuestion>)

namespace {

// A file that cannot be opened gives the same empty bytes as an empty one. The tests compare the
// size or the contents, so a missing file fails there.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The questions of a topic file, read back through the program's routines.
std::vector<SourceQuestion> readTopic(const QString& folder, const QString& name) {
    FaultyFileSystem files;
    ScriptedPrompter prompter;
    RecordingEnder ender;
    ModArch arch(files, prompter, ender);
    // RutaApp is given with a closing slash: "/tmp/x" becomes "/tmp/x/", and a folder that has one
    // already keeps just that.
    arch.RutaApp = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    std::vector<SourceQuestion> out;
    // The topic is opened only once it has been found. Either failure gives an empty list, which
    // cannot equal the non-empty lists the tests compare it with.
    if (!arch.ComArchivo(name) || !arch.AbrArchivo(name, 0))
        return out;
    // Records are numbered from 1, so the last one is count() itself.
    for (int n = 1; n <= arch.count(); ++n) {
        arch.readRecord(n);
        // Each field is stored filled up with spaces, and these are taken off to compare with the
        // source. The order is that of a SourceQuestion: question, right answer, two wrong ones.
        // The texts are copied out here because the next readRecord fills the same Reg.
        out.push_back({trimTrailingSpaces(arch.Reg.TexPre), trimTrailingSpaces(arch.Reg.ResCor),
                       trimTrailingSpaces(arch.Reg.ResFal1), trimTrailingSpaces(arch.Reg.ResFal2)});
    }
    arch.close();
    return out;
}

struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<qint16> samples;
};

// Takes only the plainest layout: a header of 44 bytes with "fmt " at 12 and "data" at 36. A file
// with further chunks between them is refused, valid or not. On false, w may be partly filled.
bool parseWave(const QByteArray& b, Wave& w) {
    if (b.size() < 44 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE" || b.mid(12, 4) != "fmt ")
        return false;
    // The size in the RIFF header leaves out its own first 8 bytes, and the data size below leaves
    // out all 44. A file with two samples has 48 bytes, so the header must say 40 and the data
    // chunk 4.
    if (qFromLittleEndian<quint32>(b.constData() + 4) != quint32(b.size() - 8))
        return false;
    w.format = qFromLittleEndian<quint16>(b.constData() + 20);
    w.channels = qFromLittleEndian<quint16>(b.constData() + 22);
    w.rate = int(qFromLittleEndian<quint32>(b.constData() + 24));
    w.bits = qFromLittleEndian<quint16>(b.constData() + 34);
    if (b.mid(36, 4) != "data")
        return false;
    const quint32 dataBytes = qFromLittleEndian<quint32>(b.constData() + 40);
    if (dataBytes != quint32(b.size() - 44))
        return false;
    // Two bytes a sample are taken for granted here, whatever w.bits says; sounds() checks
    // afterwards that it is 16. Four data bytes give the samples at 44 and 46.
    for (quint32 i = 0; i < dataBytes / 2; ++i)
        w.samples.push_back(qFromLittleEndian<qint16>(b.constData() + 44 + 2 * i));
    return true;
}

// Frequency estimated from the sign changes over the first tenth of a second.
double roughFrequency(const Wave& w) {
    // At 22050 samples a second this is 2205 samples, or all of them if the sound is shorter. The
    // rate must not be 0, as the result is divided by n / rate.
    const int n = std::min<int>(int(w.samples.size()), w.rate / 10);
    int crossings = 0;
    for (int i = 1; i < n; ++i)
        if ((w.samples[i - 1] < 0) != (w.samples[i] < 0))
            ++crossings;
    // The sign changes twice in each cycle, and a zero counts as positive: 20 changes in a tenth
    // of a second are 10 cycles, so 100 Hz.
    return crossings / 2.0 / (double(n) / w.rate);
}

} // namespace

// The tests fall into two kinds: those of the shipping functions, which work in memory or in
// temporary folders, and the last three, which read what the build left in its own folders and
// fail if it has not run.
class TestShippedFiles : public QObject {
    Q_OBJECT
  private slots:
    void readsTopicSources_data();
    void readsTopicSources();
    void topicFileNames_data();
    void topicFileNames();
    void writesTopicsThroughTheProgramsRoutines();
    void placesOnlyMissingFiles();
    void sounds_data();
    void sounds();
    void builtSampleTopicMatchesItsSource();
    void programFolderHasTheShippedFiles();
    void shippedSoundsLoad();
};

void TestShippedFiles::readsTopicSources_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("error");
    // A well-formed question, reused by rows below: the question, its right answer and two wrong
    // ones, one to a line.
    const QString q = QStringLiteral("¿Uno?\nSí\nNo\nQuizá\n");
    QTest::newRow("one question") << q << true << 1 << "";
    // Everything the reader has to pass over at once: comments, several blank lines together,
    // carriage returns, spaces around a text, and a last line with no line end, which must still
    // complete the second question.
    QTest::newRow("comments, CRLF, spaces and blank lines")
        << "# cabecera\r\n\r\n\r\n  ¿Uno?  \r\nSí\r\nNo\r\nQuizá\r\n\r\n\r\n# "
           "otra\r\n¿Dos?\r\nA\r\nB\r\nC"
        << true << 2 << "";
    // An incomplete question is reported at its first line, and the good one after it does not
    // save the file.
    QTest::newRow("three lines") << "¿Uno?\nSí\nNo\n\n" + q << false << 0
                                 << "line 1: a question needs 4 lines, this one has 3";
    // Here the error names the extra line itself, not the start of the question.
    QTest::newRow("five lines") << "¿Uno?\nSí\nNo\nQuizá\nOtra\n"
                                << false << 0 << "line 5: a fifth line in a question";
    // Lines are counted over the whole file, blank ones included: q takes 1 to 4, the blank line
    // is 5, and "→ C" is 9.
    QTest::newRow("not in the code page") << q + "\n¿Dos?\nA\nB\n→ C\n"
                                          << false << 0
                                          << "line 9: character U+2192 cannot be stored in a "
                                             "topic file";
    QTest::newRow("control character") << "¿Uno?\nS\tí\nNo\nQuizá\n"
                                       << false << 0
                                       << "line 2: character U+0009 cannot be stored in a topic "
                                          "file";
    // The pair of rows at 597 and 598 fixes the limit on both sides. It is lower than the 600
    // bytes a field takes in the file.
    QTest::newRow("597 characters") << "¿Uno?\n" + QString(597, QLatin1Char('a')) + "\nNo\nQ\n"
                                    << true << 1 << "";
    QTest::newRow("598 characters") << "¿Uno?\n" + QString(598, QLatin1Char('a')) + "\nNo\nQ\n"
                                    << false << 0 << "line 2: longer than 597 characters";
    // With two line ends the text has three lines, the last one empty, and the error is reported
    // at that last line.
    QTest::newRow("nothing") << "# solo un comentario\n\n"
                             << false << 0 << "line 3: no question found";
}

void TestShippedFiles::readsTopicSources() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, questions);
    QFETCH(QString, error);
    std::vector<SourceQuestion> out;
    QString got;
    QCOMPARE(parseTopicSource(text, out, &got), ok);
    // The error is compared on success too: a good source must leave it empty.
    QCOMPARE(got, error);
    if (ok) {
        // The count and the texts are compared only for the good rows, so the 0 in the others is
        // just a filler.
        QCOMPARE(int(out.size()), questions);
        QCOMPARE(out[0][0], QStringLiteral("¿Uno?"));
        // The second choice is for the row of 597 characters, whose right answer is all "a".
        QVERIFY(out[0][1] == QStringLiteral("Sí") || out[0][1].size() == 597);
    }
}

void TestShippedFiles::topicFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    // The rows together describe the rule: unaccented letters and spaces, with at least one
    // letter, then ".pre" in lower case.
    QTest::newRow("letters and a space") << "Cultura general.pre" << true;
    QTest::newRow("accent") << "Geografía.pre" << false;
    QTest::newRow("digit") << "Tema1.pre" << false;
    QTest::newRow("upper-case extension") << "Tema.PRE" << false;
    QTest::newRow("no stem") << ".pre" << false;
    QTest::newRow("only spaces") << "   .pre" << false;
}

void TestShippedFiles::topicFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QCOMPARE(isTopicFileName(name), ok);
}

void TestShippedFiles::writesTopicsThroughTheProgramsRoutines() {
    QTemporaryDir dir;
    const std::vector<SourceQuestion> qs = {
        {QStringLiteral("¿Año?"), QStringLiteral("Señor"), QStringLiteral("Ñu"),
         QStringLiteral("á")},
        {QStringLiteral("Dos"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}};
    // An older, longer file of that name is replaced, not written over in part.
    QFile old(dir.filePath(QStringLiteral("Muestra.pre")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Five records of old bytes against two new ones: if the file were written over without being
    // cut, it would keep five records and fail the size check below.
    old.write(QByteArray(5 * RegPre::RecordLength, 'x'));
    old.close();

    QString error;
    QVERIFY(writeTopicFile(dir.path(), QStringLiteral("Muestra.pre"), qs, &error));
    QCOMPARE(error, QString());
    const QByteArray bytes = readAll(dir.filePath(QStringLiteral("Muestra.pre")));
    QCOMPARE(bytes.size(), 2 * RegPre::RecordLength);
    // One byte a character: the ñ of "¿Año?" is at 2. In UTF-8 the ¿ would take two bytes and push
    // it to 3. The fields start at 0, 600, 1200 and 1800, so 600 + 2 is the ñ of "Señor".
    QCOMPARE(quint8(bytes[0]), quint8(0xBF)); // ¿
    QCOMPARE(quint8(bytes[2]), quint8(0xF1)); // ñ
    QCOMPARE(quint8(bytes[600 + 2]), quint8(0xF1));
    QCOMPARE(quint8(bytes[1200]), quint8(0xD1)); // Ñ
    QCOMPARE(quint8(bytes[1800]), quint8(0xE1)); // á
    // A text of one character is followed by 599 spaces, not zeros, up to the end of its field.
    QCOMPARE(bytes.mid(1801, 599), QByteArray(599, ' '));
    QCOMPARE(readTopic(dir.path(), QStringLiteral("Muestra.pre")), qs);

    // A folder that cannot be written: the program's own message comes back.
    QVERIFY(!writeTopicFile(dir.filePath(QStringLiteral("Muestra.pre")), QStringLiteral("X.pre"),
                            qs, &error));
    // The folder given is the topic file just written, so nothing can be created in it, even by
    // root, whom a read-only folder would not stop. The error was empty until here.
    QVERIFY(!error.isEmpty());
}

void TestShippedFiles::placesOnlyMissingFiles() {
    QTemporaryDir source;
    QTemporaryDir target;
    const QString made = source.filePath(QStringLiteral("Trasvel1.wav"));
    QFile f(made);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("nuevo");
    f.close();
    QString error;

    // Missing: copied; into a folder that is made when missing.
    const QString folder = target.filePath(QStringLiteral("programa"));
    // The folder "programa" does not exist yet, so this call must make it before copying. The
    // checks that follow look for the whole contents under the final name and for no ".part" file
    // left over.
    QCOMPARE(placeIfAbsent(made, folder, &error), Placing::Placed);
    QCOMPARE(readAll(folder + QStringLiteral("/Trasvel1.wav")), QByteArray("nuevo"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/Trasvel1.wav.part")));

    // There already, changed by the user: left alone.
    QFile mine(folder + QStringLiteral("/Trasvel1.wav"));
    QVERIFY(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.write("mío");
    // Closing writes the buffered bytes out; without it readAll below could find the file empty.
    mine.close();
    QCOMPARE(placeIfAbsent(made, folder, &error), Placing::AlreadyThere);
    QCOMPARE(readAll(folder + QStringLiteral("/Trasvel1.wav")), QByteArray("mío"));

    // There under another letter case: the same file to the program, left alone.
    const QString other = target.filePath(QStringLiteral("otro"));
    QVERIFY(QDir().mkpath(other));
    QFile lower(other + QStringLiteral("/trasvel1.WAV"));
    QVERIFY(lower.open(QIODevice::WriteOnly));
    // Left empty on purpose: a file counts as present by its name, whatever its size.
    lower.close();
    QCOMPARE(placeIfAbsent(made, other, &error), Placing::AlreadyThere);
    // Where letter case counts, a copy would appear as a second file, so the whole list is
    // compared and not just the old name.
    QCOMPARE(QDir(other).entryList(QDir::Files), QStringList({QStringLiteral("trasvel1.WAV")}));
}

void TestShippedFiles::sounds_data() {
    QTest::addColumn<bool>("chime");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    QTest::addColumn<double>("minHertz");
    QTest::addColumn<double>("maxHertz");
    // The two sounds must be told apart by ear, so their ranges of pitch do not meet: 1000 to 2500
    // Hz against 60 to 200 Hz.
    QTest::newRow("right: a bright chime") << true << 0.4 << 1.0 << 1000.0 << 2500.0;
    QTest::newRow("wrong: a short low buzz") << false << 0.2 << 0.5 << 60.0 << 200.0;
}

void TestShippedFiles::sounds() {
    QFETCH(bool, chime);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);
    QFETCH(double, minHertz);
    QFETCH(double, maxHertz);
    Wave w;
    // The samples go through pcmWave and back through this file's own parser, so the header is
    // checked as well as the sound.
    QVERIFY(parseWave(pcmWave(chime ? chimeSamples() : buzzSamples()), w));
    // Format 1 is plain PCM, uncompressed.
    QCOMPARE(w.format, 1);
    QCOMPARE(w.channels, 1);
    QCOMPARE(w.rate, WaveRate);
    QCOMPARE(w.bits, 16);
    const double seconds = double(w.samples.size()) / w.rate;
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));
    const double hertz = roughFrequency(w);
    QVERIFY2(hertz >= minHertz && hertz <= maxHertz, qPrintable(QString::number(hertz)));
    int peak = 0;
    for (qint16 s : w.samples)
        peak = std::max(peak, std::abs(int(s)));
    // The peak must lie from 16384 to 21298: 32767 / 2 is 16383 in whole numbers, and 32767 * 0.65
    // is 21298.55.
    QVERIFY(peak > 32767 / 2 && peak < 32767 * 0.65); // loud enough, never clipped
    // No click at either end.
    QVERIFY(std::abs(int(w.samples.front())) < 400);
    // A sound that starts or stops far from zero is heard as a click; 400 is a little over 1 % of
    // the full range.
    QVERIFY(std::abs(int(w.samples.back())) < 400);
}

void TestShippedFiles::builtSampleTopicMatchesItsSource() {
    std::vector<SourceQuestion> source;
    QString error;
    QVERIFY(parseTopicSource(QString::fromUtf8(readAll(QStringLiteral(TRASVELO_SAMPLE_SOURCE))),
                             source, &error));
    QCOMPARE(error, QString());
    QVERIFY(source.size() >= 8 && source.size() <= 15);
    QVERIFY(isTopicFileName(QStringLiteral(TRASVELO_SAMPLE_TOPIC)));
    const QString made = QStringLiteral(TRASVELO_SHIPPED_DIR "/" TRASVELO_SAMPLE_TOPIC);
    // The size is compared first, as it shows whole records and nothing after them, which reading
    // the questions back would not tell.
    QCOMPARE(readAll(made).size(), qsizetype(source.size()) * RegPre::RecordLength);
    QCOMPARE(readTopic(QStringLiteral(TRASVELO_SHIPPED_DIR), QStringLiteral(TRASVELO_SAMPLE_TOPIC)),
             source);
    // Real Spanish: questions open with ¿, and accents and ñ are there.
    for (const SourceQuestion& q : source)
        QVERIFY(q[0].startsWith(QChar(0xBF)) && q[0].endsWith(QLatin1Char('?')));
    const QByteArray bytes = readAll(made);
    // The byte 0xF1 is ñ in the one-byte code page. In UTF-8 it would be 0xC3 0xB1, so this also
    // shows the encoding of the file.
    QVERIFY(bytes.contains(char(0xF1))); // ñ
    QVERIFY(bytes.contains(char(0xE1))); // á
}

void TestShippedFiles::programFolderHasTheShippedFiles() {
    for (const QString& name : {QStringLiteral("Trasvel1.wav"), QStringLiteral("Trasvel2.wav"),
                                QStringLiteral(TRASVELO_SAMPLE_TOPIC)}) {
        const QString path = QStringLiteral(TRASVELO_PROGRAM_DIR "/") + name;
        // Only presence and a size above 0 are asked of this folder. The contents are compared in
        // the shipped folder, by the tests before and after this one.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY(QFileInfo(path).size() > 0);
    }
}

void TestShippedFiles::shippedSoundsLoad() {
    // As the sound player reads them, and as they are made: 16-bit mono PCM at 22050 Hz.
    for (const auto& [name, samples] : {std::pair{"Trasvel1.wav", shipping::chimeSamples()},
                                        std::pair{"Trasvel2.wav", shipping::buzzSamples()}}) {
        const std::optional<SoundSamples> sound =
            readSoundFile(QStringLiteral(TRASVELO_SHIPPED_DIR "/") + QString::fromLatin1(name));
        QVERIFY2(sound, name);
        // The number itself and not WaveRate, which sounds() compares with: a change of that
        // constant has to be noticed here.
        QCOMPARE(sound->rate, 22050);
        QCOMPARE(sound->channels, 1);
        // With one channel a frame is one sample, so the file must hold exactly as many frames as
        // samples were made.
        QCOMPARE(sound->frames(), std::int64_t(samples.size()));
    }
}

QTEST_MAIN(TestShippedFiles)
#include "test_session_shipped.moc"
