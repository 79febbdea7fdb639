// The wave player on its own, in two runs:
// - on a real sound server (tests/support/with_sound_server.sh starts a private one with a
//   null sink and sets TRASVELO_SOUND_SERVER): each sound is a stream of the server,
//   the next answer's sound ends the playing one, a stream goes when its sound has been
//   heard, a missing or broken file is silence and the next sound still plays, a file that
//   appears after the session started plays, and any wave file plays in its own format;
// - with no sound server at all (the server named is a socket that does not exist): every
//   sound is silence, said in one line on the standard error, and nothing fails.
// What the server really heard, sample by sample, is the real session's test
// (sound_session_on_x.sh).
#include "platform/pulse_sound_player.h"

#include "waves.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sndfile.h>
#include <unistd.h>

#include <vector>

using namespace trasvelo;

namespace {

// The server's playback streams, as `pactl list short sink-inputs` lists them (index, sink,
// client, driver, sample format), one a line.
QStringList serverStreams() {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return {QStringLiteral("pactl failed: ") +
                QString::fromLocal8Bit(pactl.readAllStandardError())};
    return QString::fromLocal8Bit(pactl.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Writes a wave file of a 440 Hz tone with libsndfile, in the format given.
bool writeTone(const QString& path, int format, int rate, int channels, double seconds) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const int frames = int(rate * seconds);
    std::vector<float> samples(std::size_t(frames) * std::size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[std::size_t(i * channels + c)] =
                float(0.5 * std::sin(2 * M_PI * 440 * i / rate));
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    return whole;
}

// Files of every kind, shared by both runs.
class SoundFiles {
  public:
    bool make() {
        return dir_.isValid() &&
               write(QStringLiteral("Trasvel1.wav"), shipping::pcmWave(shipping::chimeSamples())) &&
               write(QStringLiteral("Trasvel2.wav"), shipping::pcmWave(shipping::buzzSamples())) &&
               write(QStringLiteral("roto.wav"),
                     QByteArray("RIFF\x10\0\0\0WAVEnothing here", 24)) &&
               write(QStringLiteral("vacio.wav"), QByteArray()) &&
               write(QStringLiteral("texto.wav"),
                     QByteArray("Trasvel1.wav: el sonido de acierto\n")) &&
               QDir(dir_.path()).mkdir(QStringLiteral("carpeta.wav")) &&
               writeTone(file(QStringLiteral("largo.wav")), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050,
                         1, 20.0);
    }
    QString file(const QString& name) const { return dir_.filePath(name); }

  private:
    bool write(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QTemporaryDir dir_;
};

} // namespace

class TestSoundOnServer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void endsThePlayingSoundAndStartsTheNext();
    void silenceForFilesThatCannotPlay_data();
    void silenceForFilesThatCannotPlay();
    void aFileThatAppearsDuringTheSessionPlays();
    void anyWaveFilePlaysInItsOwnFormat_data();
    void anyWaveFilePlaysInItsOwnFormat();

  private:
    QString right() const { return files_.file(QStringLiteral("Trasvel1.wav")); }
    QString wrong() const { return files_.file(QStringLiteral("Trasvel2.wav")); }
    // A sound of 20 s: still playing whenever the test looks, however busy the machine.
    QString long_() const { return files_.file(QStringLiteral("largo.wav")); }
    SoundFiles files_;
};

void TestSoundOnServer::initTestCase() {
    QVERIFY(files_.make());
    QCOMPARE(serverStreams(), QStringList());
}

void TestSoundOnServer::endsThePlayingSoundAndStartsTheNext() {
    PulseSoundPlayer player;
    player.stop(); // nothing playing yet: nothing happens
    QCOMPARE(player.playing(), QString());
    // A session readies its sounds: connected and read before the first answer.
    player.prepare({right(), wrong(), long_()});
    QTRY_VERIFY(player.ready(right()) && player.ready(wrong()) && player.ready(long_()));
    QVERIFY(player.connected());
    player.play(long_());
    QCOMPARE(player.playing(), long_());
    QTRY_COMPARE(serverStreams().size(), 1);
    // The next answer's sound cuts the last one off: its stream goes at once.
    player.stop();
    QCOMPARE(player.playing(), QString());
    QTRY_COMPARE(serverStreams(), QStringList());
    // A sound again without a stop between: one stream, never two.
    player.play(long_());
    player.play(long_());
    QTRY_COMPARE(serverStreams().size(), 1);
    QTest::qWait(300);
    QCOMPARE(serverStreams().size(), 1);
    QCOMPARE(player.playing(), long_());
    player.play(wrong());
    QCOMPARE(player.playing(), wrong());
    // Heard to its end (0.35 s), the stream goes by itself.
    QTRY_COMPARE_WITH_TIMEOUT(player.playing(), QString(), 5000);
    QTRY_COMPARE(serverStreams(), QStringList());
}

void TestSoundOnServer::silenceForFilesThatCannotPlay_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "Trasvel9.wav";
    QTest::newRow("broken") << "roto.wav";
    QTest::newRow("empty") << "vacio.wav";
    QTest::newRow("no sound in it") << "texto.wav";
    QTest::newRow("a folder") << "carpeta.wav";
}

void TestSoundOnServer::silenceForFilesThatCannotPlay() {
    QFETCH(QString, name);
    PulseSoundPlayer player;
    player.prepare({files_.file(name), long_()});
    player.play(files_.file(name));
    // A broken file is found out while it is read, in the background.
    QTRY_COMPARE(player.playing(), QString());
    QVERIFY(!player.ready(files_.file(name)));
    QCOMPARE(serverStreams(), QStringList());
    // The player still works for the next answer.
    player.play(long_());
    QCOMPARE(player.playing(), long_());
    QTRY_COMPARE(serverStreams().size(), 1);
    player.stop();
    QTRY_COMPARE(serverStreams(), QStringList());
}

void TestSoundOnServer::aFileThatAppearsDuringTheSessionPlays() {
    QTemporaryDir dir;
    const QString later = dir.filePath(QStringLiteral("Trasvel1.wav"));
    PulseSoundPlayer player;
    player.prepare({later});
    player.play(later); // not there yet: silence
    QCOMPARE(player.playing(), QString());
    QVERIFY(QFile::copy(long_(), later));
    player.play(later);
    QCOMPARE(player.playing(), later);
    QTRY_COMPARE(serverStreams().size(), 1);
    player.stop();
    QTRY_COMPARE(serverStreams(), QStringList());
}

void TestSoundOnServer::anyWaveFilePlaysInItsOwnFormat_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("shown"); // the stream's format, as pactl shows it
    QTest::newRow("16-bit stereo, 44100 Hz")
        << int(SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << 2 << "float32le 2ch 44100Hz";
    QTest::newRow("8-bit mono, 8000 Hz")
        << int(SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 8000 << 1 << "float32le 1ch 8000Hz";
    QTest::newRow("24-bit mono, 48000 Hz")
        << int(SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 48000 << 1 << "float32le 1ch 48000Hz";
    QTest::newRow("float, 6 channels, 96000 Hz")
        << int(SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 96000 << 6 << "float32le 6ch 96000Hz";
    QTest::newRow("IMA ADPCM mono, 22050 Hz")
        << int(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM) << 22050 << 1 << "float32le 1ch 22050Hz";
}

void TestSoundOnServer::anyWaveFilePlaysInItsOwnFormat() {
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trasvel1.wav"));
    QVERIFY(writeTone(path, format, rate, channels, 20.0));
    PulseSoundPlayer player;
    player.play(path); // never prepared: read at the answer itself
    QCOMPARE(player.playing(), path);
    QTRY_COMPARE(serverStreams().size(), 1);
    QVERIFY2(serverStreams().value(0).endsWith(shown), qPrintable(serverStreams().value(0)));
    player.stop();
    QTRY_COMPARE(serverStreams(), QStringList());
}

class TestSoundWithoutServer : public QObject {
    Q_OBJECT
  private slots:
    void silenceSaidOnce();
};

void TestSoundWithoutServer::silenceSaidOnce() {
    SoundFiles files;
    QVERIFY(files.make());
    const QString right = files.file(QStringLiteral("Trasvel1.wav"));
    const QString wrong = files.file(QStringLiteral("Trasvel2.wav"));
    // The standard error into a file of the test's own while the player runs.
    QTemporaryFile said;
    QVERIFY(said.open());
    const int kept = dup(STDERR_FILENO);
    QVERIFY(dup2(said.handle(), STDERR_FILENO) >= 0);
    {
        PulseSoundPlayer player;
        player.prepare({right, wrong});
        for (int i = 0; i < 3; ++i) {
            for (const char* name : {"Trasvel1.wav", "Trasvel2.wav", "roto.wav", "vacio.wav"}) {
                player.stop();
                player.play(files.file(QString::fromLatin1(name)));
            }
            QTRY_COMPARE(player.playing(), QString()); // no server: nothing waits to play
            QVERIFY(!player.ready(right));
            QVERIFY(!player.connected());
        }
        player.stop();
    } // and it ends cleanly with the sounds read
    dup2(kept, STDERR_FILENO);
    close(kept);
    said.seek(0);
    const QStringList lines =
        QString::fromLocal8Bit(said.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(
                 QCoreApplication::applicationName() +
                 QStringLiteral(": sin sonido: no hay conexión con el servidor de sonido (")),
             qPrintable(lines[0]));
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TRASVELO_SOUND_SERVER")) {
        TestSoundOnServer test;
        return QTest::qExec(&test, argc, argv);
    }
    // No sound server, whatever the machine has.
    qputenv("PULSE_SERVER", "unix:/nonexistent/trasvelo-no-sound");
    TestSoundWithoutServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_session_sound.moc"
