// The wave player on its own: it ends the playing sound and starts the next, is silent for
// a missing or broken file, and raises no error where there is no audio device (the test
// points the sound server at nothing, so no device is ever found here).
#include "platform/qt_sound_player.h"

#include "waves.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace trasvelo;

namespace {

QStringList seriousMessages;

void recordSerious(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        seriousMessages << text;
}

} // namespace

class TestSoundPlayer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void endsThePlayingSoundAndStartsTheNext();
    void silenceForFilesThatCannotPlay_data();
    void silenceForFilesThatCannotPlay();
    void noErrorWithoutAnAudioDevice();

  private:
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
    QtMessageHandler previous_ = nullptr;
};

void TestSoundPlayer::initTestCase() {
    QVERIFY(dir_.isValid());
    write(QStringLiteral("Trasvel1.wav"), shipping::pcmWave(shipping::chimeSamples()));
    write(QStringLiteral("Trasvel2.wav"), shipping::pcmWave(shipping::buzzSamples()));
    write(QStringLiteral("roto.wav"), QByteArray("RIFF\x10\0\0\0WAVEnothing here", 24));
    write(QStringLiteral("vacio.wav"), QByteArray());
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("carpeta.wav")));
    previous_ = qInstallMessageHandler(recordSerious);
}

void TestSoundPlayer::cleanupTestCase() {
    qInstallMessageHandler(previous_);
}

void TestSoundPlayer::endsThePlayingSoundAndStartsTheNext() {
    QtSoundPlayer player;
    const QString right = file(QStringLiteral("Trasvel1.wav"));
    const QString wrong = file(QStringLiteral("Trasvel2.wav"));
    player.stop(); // nothing playing yet: nothing happens
    QCOMPARE(player.playing(), QStringList());
    player.play(right);
    QCOMPARE(player.playing(), QStringList({right}));
    // The next answer's sound cuts the last one off.
    player.stop();
    QCOMPARE(player.playing(), QStringList());
    player.play(wrong);
    QCOMPARE(player.playing(), QStringList({wrong}));
    // The same sound twice in a row starts again.
    player.stop();
    player.play(wrong);
    QCOMPARE(player.playing(), QStringList({wrong}));
    player.stop();
    QCOMPARE(player.playing(), QStringList());
}

void TestSoundPlayer::silenceForFilesThatCannotPlay_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "Trasvel9.wav";
    QTest::newRow("broken") << "roto.wav";
    QTest::newRow("a folder") << "carpeta.wav";
}

void TestSoundPlayer::silenceForFilesThatCannotPlay() {
    QFETCH(QString, name);
    QtSoundPlayer player;
    player.stop();
    player.play(file(name));
    // A broken file is found out while it loads, in the background.
    QTRY_VERIFY_WITH_TIMEOUT(player.playing().isEmpty(), 3000);
    // The player still works for the next answer.
    player.stop();
    player.play(file(QStringLiteral("Trasvel1.wav")));
    QCOMPARE(player.playing(), QStringList({file(QStringLiteral("Trasvel1.wav"))}));
    player.stop();
}

void TestSoundPlayer::noErrorWithoutAnAudioDevice() {
    seriousMessages.clear();
    {
        QtSoundPlayer player;
        for (int i = 0; i < 3; ++i) {
            for (const char* name : {"Trasvel1.wav", "Trasvel2.wav", "roto.wav", "vacio.wav"}) {
                player.stop();
                player.play(file(QString::fromLatin1(name)));
            }
            QTest::qWait(50); // let loading run
        }
        player.stop();
        QCOMPARE(player.playing(), QStringList());
    } // and it ends cleanly with effects loaded
    QCOMPARE(seriousMessages, QStringList());
}

int main(int argc, char* argv[]) {
    // No sound server, so no audio device, whatever the machine has.
    qputenv("PULSE_SERVER", "unix:/nonexistent/trasvelo-no-sound");
    QApplication app(argc, argv);
    TestSoundPlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_session_sound.moc"
