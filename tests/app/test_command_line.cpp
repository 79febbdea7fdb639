// The command line, read before any window, and the real executable's answers that need no
// display: the version and the usage, a wrong command line, and a start without a
// graphical display.
#include "app/command_line.h"
#include "platform/display_guard.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace trasvelo;

// Checks the command line at two levels. The table-driven slots call readCommandLine and
// noDisplayText in this process, while the executable slots start the built program with QProcess
// and compare its whole output and exit code. Qt Test pairs each slot with the _data function of
// the same name and runs it once per row. The slots share no state, so the order they run in does
// not matter.
class TestCommandLine : public QObject {
    Q_OBJECT
  private slots:
    void answers_data();
    void answers();
    void helpSaysHowTheProgramIsCalled();
    void noDisplayLine_data();
    void noDisplayLine();
    void executableWithoutADisplay_data();
    void executableWithoutADisplay();
    void executableWithoutWaylandPlugin();
};

// A row streams its values in the order of the columns, and answers() fetches them by name and
// type, so a changed column has to change in all these places. The arguments are a full argv: the
// program's name comes first and is never expected among the files.
void TestCommandLine::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("files");
    // A refusal is its own error line followed by this usage, with exit code 2. Taking it from
    // usageLine() keeps the rows right when the wording of the usage changes.
    const QString usage = usageLine() + QLatin1Char('\n');
    QTest::newRow("nothing") << QStringList{"trasvelo"} << true << 0 << "" << QStringList();
    QTest::newRow("--version") << QStringList{"trasvelo", "--version"} << false << 0
                               << "TRASVELO 1.4\n"
                               << QStringList();
    QTest::newRow("-v") << QStringList{"trasvelo", "-v"} << false << 0 << "TRASVELO 1.4\n"
                        << QStringList();
    QTest::newRow("a topic file") << QStringList{"trasvelo", "/home/ana/Descargas/Historia.pre"}
                                  << true << 0 << ""
                                  << QStringList{"/home/ana/Descargas/Historia.pre"};
    // Names come back as typed and in their order: neither the extension nor the existence of the
    // file is judged here.
    QTest::newRow("several files, any kind")
        << QStringList{"trasvelo", "a.pre", "archivo.txt", "b c.PRE"} << true << 0 << ""
        << QStringList{"a.pre", "archivo.txt", "b c.PRE"};
    // Qt's own options, with their values, are Qt's: never files, never refused.
    QTest::newRow("Qt's own options")
        << QStringList{"trasvelo", "-platform", "offscreen"} << true << 0 << "" << QStringList();
    // Both ways of giving a value are mixed: "-style fusion" uses up the next argument,
    // "-style=fusion" does not. "-reverse" takes none: if it did, it would swallow "--display" and
    // ":1" would turn up as a file. One dash or two are accepted alike.
    QTest::newRow("Qt's options among files")
        << QStringList{"trasvelo", "-style",    "fusion", "tema.pre", "-style=fusion",
                       "-reverse", "--display", ":1",     "otro.pre"}
        << true << 0 << "" << QStringList{"tema.pre", "otro.pre"};
    // Each of Qt's options that takes a value, the value after it (which is never a file):
    // those Qt 6 takes for itself on Linux (X11's -display, -geometry, -name, -visual, -title
    // and -icon among them, and -session, which a desktop restoring its session passes), and
    // Windows' -dialogs and -fontengine.
    for (const char* option :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "session", "display", "geometry", "name", "visual",
          "style", "stylesheet", "qmljsdebugger", "title", "icon", "dialogs", "fontengine"})
        QTest::addRow("Qt's -%s", option)
            << QStringList{"trasvelo", QStringLiteral("-") + QLatin1String(option), "valor.pre"}
            << true << 0 << "" << QStringList();
    // The "--" ends the options and is itself dropped. Without it "--raro.pre" would be refused,
    // as "--foo" is in the next row.
    QTest::newRow("a file that looks like an option, after --")
        << QStringList{"trasvelo", "--", "--raro.pre"} << true << 0 << ""
        << QStringList{"--raro.pre"};
    QTest::newRow("an unknown long option")
        << QStringList{"trasvelo", "--foo"} << false << 2
        << "trasvelo: opción desconocida: --foo\n" + usage << QStringList();
    // A refusal gives no files at all: "tema.pre", read before the bad option, is not returned.
    QTest::newRow("an unknown option among files")
        << QStringList{"trasvelo", "tema.pre", "-x"} << false << 2
        << "trasvelo: opción desconocida: -x\n" + usage << QStringList();
    // The option is the last argument, so nothing is left to be its value. The message does not
    // name the option.
    QTest::newRow("Qt's option without its value")
        << QStringList{"trasvelo", "-platform"} << false << 2
        << "trasvelo: a una opción le falta su valor\n" + usage << QStringList();
}

void TestCommandLine::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, runs);
    QFETCH(int, exitCode);
    QFETCH(QString, text);
    QFETCH(QStringList, files);
    const CommandLineAnswer a = readCommandLine(arguments);
    // QCOMPARE leaves the function at the first mismatch, so a row that goes wrong in several ways
    // reports its text first.
    QCOMPARE(a.text, text);
    QCOMPARE(a.runProgram, runs);
    QCOMPARE(a.exitCode, exitCode);
    QCOMPARE(a.files, files);
}

// The help is checked by its landmarks and not word for word, so its wording can change as long as
// these hold.
void TestCommandLine::helpSaysHowTheProgramIsCalled() {
    const CommandLineAnswer help = readCommandLine({"trasvelo", "--help"});
    QVERIFY(!help.runProgram);
    QCOMPARE(help.exitCode, 0);
    // The newline makes the whole first line equal the usage line, not merely begin with it.
    QVERIFY(help.text.startsWith(usageLine() + QLatin1Char('\n')));
    QVERIFY(help.text.contains(QStringLiteral("--version")));
    QVERIFY(help.text.contains(QStringLiteral("ARCHIVO.pre")));
    // Qt's options are let through, not offered.
    QVERIFY(!help.text.contains(QStringLiteral("platform")));
}

// The first two columns stand for the values of DISPLAY and WAYLAND_DISPLAY, the next two for what
// was found out while Qt tried to start. The rows fix which cause wins when several hold at once.
void TestCommandLine::noDisplayLine_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("noWaylandPlugin");
    QTest::addColumn<QString>("line");
    // The session's name is written into this text, so a row that expects it must pass
    // "wayland-0".
    const QString noPlugin = QStringLiteral(
        "no se puede abrir la ventana en la sesión Wayland (wayland-0): falta el complemento de "
        "Wayland de Qt, que trae el paquete qt6-wayland (instálelo con «sudo apt install "
        "qt6-wayland»).");
    QTest::newRow("none named") << ""
                                << "" << false << false
                                << "no hay pantalla gráfica (ni DISPLAY ni WAYLAND_DISPLAY "
                                   "tienen valor): la ventana del programa solo se abre en un "
                                   "escritorio.";
    QTest::newRow("one that does not answer")
        << ":7"
        << "" << true << false << "no hay pantalla gráfica: la pantalla :7 no responde.";
    // A display is named and nothing was refused, so the cause is Qt's own message, cut to its
    // first line: "More." from the message passed in noDisplayLine() must not appear.
    QTest::newRow("another cause")
        << ":0"
        << "" << false << false
        << "no se puede abrir la ventana en la pantalla gráfica: This application failed to "
           "start.";
    // Qt tries X after Wayland: without an X server it is refused, but what is missing is
    // the plugin.
    QTest::newRow("Wayland without the plugin, no X") << ""
                                                      << "wayland-0" << true << true << noPlugin;
    // The missing plugin outranks the refused X display: the line speaks of wayland-0 and does not
    // mention :7.
    QTest::newRow("Wayland without the plugin, X refused too")
        << ":7"
        << "wayland-0" << true << true << noPlugin;
    QTest::newRow("Wayland with the plugin, not answering")
        << ""
        << "wayland-0" << true << false
        << "no hay pantalla gráfica: la pantalla wayland-0 no responde.";
    // The plugin finding counts only when a Wayland display is named. Here none is, so the line
    // falls back to the refused :7.
    QTest::newRow("the plugin asked for outside a Wayland session")
        << ":7"
        << "" << true << true << "no hay pantalla gráfica: la pantalla :7 no responde.";
}

void TestCommandLine::noDisplayLine() {
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, refused);
    QFETCH(bool, noWaylandPlugin);
    QFETCH(QString, line);
    // The findings are filled in by hand, so these rows need no display and no plugin.
    DisplayFindings found;
    found.connectionRefused = refused;
    found.waylandPluginMissing = noWaylandPlugin;
    QCOMPARE(noDisplayText(display, wayland, found,
                           QStringLiteral("This application failed to start.\n\nMore.")),
             line);
}

// Unlike the lines in noDisplayLine_data(), the expected errors carry the "trasvelo: " prefix and
// the final newline, since the whole of stderr is compared. The exit codes tell the cases apart: 0
// for an answer, 2 for a wrong command line, 1 for no usable display.
void TestCommandLine::executableWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // "" unset
    QTest::addColumn<QString>("wayland"); // "" unset
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--version") << QStringList{"--version"} << ""
                               << "" << 0 << "TRASVELO 1.4\n"
                               << "";
    QTest::newRow("an unknown option")
        << QStringList{"--foo"} << ""
        << "" << 2 << ""
        << "trasvelo: opción desconocida: --foo\n" + usageLine() + "\n";
    QTest::newRow("no display at all")
        << QStringList() << ""
        << "" << 1 << ""
        << "trasvelo: no hay pantalla gráfica (ni DISPLAY ni WAYLAND_DISPLAY tienen valor): la "
           "ventana del programa solo se abre en un escritorio.\n";
    // A desktop restoring its session starts the program with Qt's -session: the program runs.
    QTest::newRow("Qt's -session")
        << QStringList{"-session", "10d2b8f1a3c8e4000173985331100000043660030"} << ""
        << "" << 1 << ""
        << "trasvelo: no hay pantalla gráfica (ni DISPLAY ni WAYLAND_DISPLAY tienen valor): la "
           "ventana del programa solo se abre en un escritorio.\n";
    // This row relies on no X server answering at :64999 on the machine that runs the tests.
    QTest::newRow("a display that does not answer")
        << QStringList{"tema.pre"} << ":64999"
        << "" << 1 << ""
        << "trasvelo: no hay pantalla gráfica: la pantalla :64999 no responde.\n";
    // Qt's own choice of platform: Wayland first, as in a desktop's session.
    QTest::newRow("a Wayland display that does not answer, with the plugin")
        << QStringList() << ""
        << "wayland-64999" << 1 << ""
        << "trasvelo: no hay pantalla gráfica: la pantalla wayland-64999 no responde.\n";
}

namespace {

// The executable copied into `folder` beside a qt.conf whose plugins are X's alone: Qt as
// it is on a system without qt6-wayland.
QString withoutWaylandPlugin(const QString& folder) {
    // Gives the path of the copied program, or a null string when a step fails. The result of
    // mkpath is not looked at because the link below fails if the folder is not there.
    const QString plugins = folder + QStringLiteral("/plugins");
    QDir().mkpath(plugins + QStringLiteral("/platforms"));
    const QString xcb =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
    if (!QFile::link(xcb, plugins + QStringLiteral("/platforms/libqxcb.so")))
        return QString();
    // A copy, not a link: Qt looks for qt.conf in the folder of the real executable, and a link
    // would lead it back to the build folder. QFile::copy keeps the permissions, so the copy can
    // be run.
    const QString program = folder + QStringLiteral("/trasvelo");
    if (!QFile::copy(QStringLiteral(TRASVELO_EXECUTABLE), program))
        return QString();
    QFile conf(folder + QStringLiteral("/qt.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return QString();
    // The path replaces Qt's built-in plugin folder. The file is flushed and closed when conf goes
    // out of scope, before the caller starts the program.
    conf.write("[Paths]\nPlugins=" + plugins.toUtf8() + "\n");
    return program;
}

} // namespace

void TestCommandLine::executableWithoutWaylandPlugin() {
    // A Wayland session without X and without the plugin: the one Spanish line, not Qt's
    // English nor "no responde". (Without the plugin Qt falls back to X, here refused.)
    QTemporaryDir folder;
    // The folder is declared before the process and so outlives it: on an early return the
    // QProcess is destroyed first, which kills a child still running, and only then is the folder
    // deleted.
    QVERIFY(folder.isValid());
    const QString program = withoutWaylandPlugin(folder.path());
    QVERIFY(!program.isEmpty());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each of these, if inherited, could spoil the case: DISPLAY would give the fallback to X a
    // real screen, QT_QPA_PLATFORM would fix the platform, and QT_PLUGIN_PATH could bring back the
    // installed Wayland plugin despite qt.conf.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-64999"));
    p.setProcessEnvironment(env);
    p.start(program, {});
    // A program that opened its window would stay running, so it fails here after 30 seconds
    // instead of hanging the test.
    QVERIFY(p.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash. An abort by Qt would show
    // up here.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()),
             QStringLiteral("trasvelo: no se puede abrir la ventana en la sesión Wayland "
                            "(wayland-64999): falta el complemento de Wayland de Qt, que trae el "
                            "paquete qt6-wayland (instálelo con «sudo apt install "
                            "qt6-wayland»).\n"));
    QCOMPARE(p.exitCode(), 1);
}

void TestCommandLine::executableWithoutADisplay() {
    // The real executable: what it prints, and nothing else, and how it ends (Qt alone
    // would abort, status 134, with four lines in English).
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tester's own session must not leak in, or the program would find a working display and
    // open its window.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Asks for X by name, so a platform inherited from the test run, such as offscreen, cannot let
    // the program start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    // A Wayland row lifts the forced X platform again, because with xcb set Qt would not try
    // Wayland and the line could not name wayland-64999.
    if (!wayland.isEmpty()) {
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    // The environment is read when the process starts, so it has to be complete before start().
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TRASVELO_EXECUTABLE), arguments);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()), err);
    // Output on the wrong stream fails too: the version belongs on stdout with stderr empty, a
    // refusal and its usage on stderr with stdout empty.
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()), out);
    QCOMPARE(p.exitCode(), exitCode);
}

// Creates only a QCoreApplication, so this test itself runs on a machine without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
