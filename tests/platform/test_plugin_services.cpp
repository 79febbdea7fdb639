// The sound player and the printer the program loads from its plugin folder the first time
// they are used: until then none of their libraries is in the process (read from
// /proc/self/maps); then the real ones answer; without the plugins, sound is silence and
// printing fails, as without a sound server or a printer. This test links the program's
// core alone, as the program links none of those libraries; it runs beside a private sound
// server (tests/support/with_sound_server.sh), where the sounds are readied for real.
#include "platform/plugin_services.h"

#include "waves.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace trasvelo;

namespace {

// The libraries mapped into this process whose file name contains one of `names`.
QStringList mapped(const QStringList& names) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("/proc/self/maps cannot be read")};
    QStringList found;
    const QString all = QString::fromLocal8Bit(maps.readAll());
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        const QString file = line.section(QLatin1Char(' '), -1).section(QLatin1Char('/'), -1);
        for (const QString& name : names)
            if (file.contains(name) && !found.contains(file))
                found << file;
    }
    found.sort();
    return found;
}

const QStringList SoundLibraries{QStringLiteral("trasvelo-sound"), QStringLiteral("libpulse.so"),
                                 QStringLiteral("libsndfile")};
const QStringList PrintingLibraries{QStringLiteral("trasvelo-printing"),
                                    QStringLiteral("libQt6PrintSupport")};

} // namespace

class TestPluginServices : public QObject {
    Q_OBJECT
  private slots:
    void nothingIsLoadedUntilUsed();
    void soundLoadsOnFirstUse();
    void printingLoadsWithTheFirstItem();
    void withoutThePluginsSoundIsSilenceAndPrintingFails();
};

void TestPluginServices::nothingIsLoadedUntilUsed() {
    LazySoundPlayer sound(QStringLiteral(TRASVELO_PLUGIN_DIR));
    LazyPrinter printer(QStringLiteral(TRASVELO_PLUGIN_DIR));
    // What a start, an idle window and a session start without sound files ask of them.
    sound.stop();
    QVERIFY(printer.EndDoc()); // an empty document sends nothing
    printer.KillDoc();
    QVERIFY(!sound.loaded());
    QVERIFY(!printer.loaded());
    QCOMPARE(mapped(SoundLibraries + PrintingLibraries), QStringList());
}

void TestPluginServices::soundLoadsOnFirstUse() {
    QTemporaryDir folder;
    const QString right = folder.filePath(QStringLiteral("Trasvel1.wav"));
    const QString wrong = folder.filePath(QStringLiteral("Trasvel2.wav"));
    for (const auto& [path, samples] :
         {std::pair{right, shipping::chimeSamples()}, std::pair{wrong, shipping::buzzSamples()}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(shipping::pcmWave(samples));
    }
    {
        LazySoundPlayer sound(QStringLiteral(TRASVELO_PLUGIN_DIR));
        // The start of a session readies the answers' sounds: the library comes once the
        // first question is drawn, and both sounds are read before the first answer.
        sound.prepare({right, wrong});
        QVERIFY(!sound.loaded());
        QTRY_VERIFY(sound.loaded());
        QCOMPARE(mapped(SoundLibraries).size(), 3);
        QCOMPARE(mapped(PrintingLibraries), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(sound.ready(right) && sound.ready(wrong), 5000);
        sound.stop();
        sound.play(right);
        sound.stop();
        sound.play(folder.filePath(QStringLiteral("Trasvel9.wav"))); // missing: silence
        QVERIFY(!sound.ready(folder.filePath(QStringLiteral("Trasvel9.wav"))));
    }
    // Another player loads the same library again, and works as well.
    LazySoundPlayer again(QStringLiteral(TRASVELO_PLUGIN_DIR));
    again.play(wrong);
    QVERIFY(again.loaded());
    QTRY_VERIFY_WITH_TIMEOUT(again.ready(wrong), 5000);
}

void TestPluginServices::printingLoadsWithTheFirstItem() {
    LazyPrinter printer(QStringLiteral(TRASVELO_PLUGIN_DIR));
    QVERIFY(printer.printItem(QStringLiteral("1 - ¿Pregunta?")));
    QVERIFY(printer.loaded());
    QCOMPARE(mapped(PrintingLibraries).size(), 2);
    printer.KillDoc(); // nothing reaches a printer
}

void TestPluginServices::withoutThePluginsSoundIsSilenceAndPrintingFails() {
    QTemporaryDir empty;
    LazySoundPlayer sound(empty.path());
    sound.prepare({QStringLiteral("/nonexistent/Trasvel1.wav")});
    sound.stop();
    sound.play(QStringLiteral("/nonexistent/Trasvel1.wav"));
    QVERIFY(!sound.loaded());
    QVERIFY(!sound.ready(QStringLiteral("/nonexistent/Trasvel1.wav")));
    LazyPrinter printer(empty.path());
    QVERIFY(!printer.printItem(QStringLiteral("1 - ¿Pregunta?")));
    QVERIFY(!printer.EndDoc());
    printer.KillDoc();
    QVERIFY(!printer.loaded());
}

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    TestPluginServices test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_plugin_services.moc"
