// The calculator, the questionnaire and the About box through the real main window, with
// programs found on a PATH of the test's own and started through the recording starter;
// the rules that find them; the version on the command line.
#include "harness.h"

#include "help/accessories.h"
#include "platform/real_services.h"
#include "resources/catalogue.h"
#include "resources/version.h"
#include "window/text_box.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// A folder that stands for the PATH, with executable scripts put in it by name. The PATH
// and the program variables are restored when it goes.
class FakePath {
  public:
    // The old PATH is read before the body replaces it. From then on a bare program name resolves
    // only in this folder, so what the machine really has installed cannot decide a test. The
    // variables are cleared too: a test that needs one sets it after building its FakePath.
    FakePath() : oldPath_(qgetenv("PATH")) {
        qputenv("PATH", dir_.path().toLocal8Bit());
        for (const char* v : kVariables)
            qunsetenv(v);
    }
    // This runs before the temporary folders are deleted, so PATH stops naming the folder while it
    // still exists. The listed variables end up unset, whatever a test put in them, so no setting
    // reaches the next test.
    ~FakePath() {
        qputenv("PATH", oldPath_);
        for (const char* v : kVariables)
            qunsetenv(v);
    }
    // Writes a shell script and returns its full path; a second call with the same name replaces
    // the first script. The default body just ends with success. A body inherits the narrowed
    // PATH, so it may use only shell builtins, programs of this folder or absolute paths such as
    // /bin/sleep.
    QString add(const QString& name, const QByteArray& body = "exit 0\n") const {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write a fake program");
        f.write("#!/bin/sh\n" + body);
        // Closing flushes the script to disk, and it has to come before any start: Linux refuses
        // to execute a file that is still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QString dir() const { return dir_.path(); }
    // A desktop entry of the applications folder, which becomes the only one the desktop
    // looks in.
    void addDesktopEntry(const QString& id, const QByteArray& body) {
        // The "applications" level is required, as desktop entries are looked up in that subfolder
        // of each XDG data folder.
        const QString apps = data_.filePath(QStringLiteral("applications"));
        if (!QDir().mkpath(apps))
            qFatal("cannot make an applications folder");
        QFile f(apps + QLatin1Char('/') + id);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write a desktop entry");
        f.write(body);
        // Both variables are set because, left unset, each falls back to its standard folders,
        // where entries of the real desktop could be found instead of this one.
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", data_.path().toLocal8Bit());
    }
    // xdg-mime naming `id` as the default for plain text; with a `gate`, only once that
    // file exists.
    void addXdgMime(const QString& id, const QString& gate = QString()) const {
        // "$*" joins the arguments with spaces, so the script answers the single call `xdg-mime
        // query default text/plain` and exits with 1 on anything else.
        QByteArray body = "[ \"$*\" = \"query default text/plain\" ] || exit 1\n";
        // The script polls every 20 ms and tests only that the file exists; its content does not
        // matter. The path goes between single quotes, so it must not hold one itself.
        if (!gate.isEmpty())
            body += "while [ ! -e '" + gate.toLocal8Bit() + "' ]; do /bin/sleep 0.02; done\n";
        add(QStringLiteral("xdg-mime"), body + "echo " + id.toLocal8Bit() + "\n");
    }

  private:
    // The constructor and the destructor both walk this list. A test that sets another variable
    // needs it added here, or the value would stay set for the tests that follow.
    static constexpr const char* kVariables[] = {"TRASVELO_CALCULADORA", "TRASVELO_EDITOR",
                                                 "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    QTemporaryDir dir_;
    QTemporaryDir data_;
    QByteArray oldPath_;
};

// Everything of the window and the session that an accessory must leave as it was.
QString snapshot(Harness& h) {
    const FrmPr& m = *h.main;
    QStringList s;
    s << QString::number(m.Modo) << QString::number(m.Ses.NumPre) << QString::number(m.Ses.PosCor)
      << QString::number(m.Ses.RepFal) << QString::number(m.Ses.IndFal)
      << QString::number(h.arch.NuFal) << QString::number(h.arch.NuSac) << h.arch.TemSes
      << h.arch.NomTem << QString::number(m.helpContext) << m.background().name();
    // Failures are numbered from 1 to NuFal, so with none this adds nothing. Listing each one
    // catches a failure swapped for another while the count stays equal.
    for (int i = 1; i <= h.arch.NuFal; ++i)
        s << QString::number(m.Ses.fallada(i));
    for (TextBox* b : m.boxes())
        s << b->text() << QString::number(b->isVisible()) << QString::number(b->isEnabled())
          << QString::number(b->locked());
    for (QAction* a : {m.MenArc, m.MenOpciones, m.MenEstdis, m.MenModPre})
        s << QString::number(a->isEnabled());
    s << QString::number(m.CuaInt->isVisible()) << QString::number(m.CmdGuaPre->isVisible())
      << QString::number(m.CmdSeguir->isVisible()) << m.LN->text();
    return s.join(QLatin1Char('|'));
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row. Tests that need both build the FakePath before the Harness, so the window lives
// entirely under the false PATH and is gone before the real one returns.
class TestAccessories : public QObject {
    Q_OBJECT
  private slots:
    void calculator_data();
    void calculator();
    void questionnaire_data();
    void questionnaire();
    void questionnairePathIsOneArgument();
    void desktopDefaultEditor();
    void terminalEditorsAreSkipped_data();
    void terminalEditorsAreSkipped();
    void desktopIsAskedWithoutBlockingTheWindow();
    void desktopThatDoesNotAnswer_data();
    void desktopThatDoesNotAnswer();
    void realStarterOpensTheQuestionnaire();
    void execArguments_data();
    void execArguments();
    void aboutBox();
    void accessoriesLeaveEveryModeAsItWas_data();
    void accessoriesLeaveEveryModeAsItWas();
    void questionnaireShipsInTheProgramFolder();
};

// An empty `variable` leaves TRASVELO_CALCULADORA unset, and a nonzero `startResult` makes the
// recording starter report a failure. `started` is a bare name, to which the test adds the folder.
void TestAccessories::calculator_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("startResult");
    QTest::addColumn<QString>("started"); // "" when none is started

    // xcalc is added first, yet kcalc is expected: the choice follows the program's own order of
    // preference, not the order of installation.
    QTest::newRow("first common one") << QStringList{"xcalc", "kcalc"} << "" << 0 << "kcalc";
    QTest::newRow("GNOME before KDE")
        << QStringList{"kcalc", "gnome-calculator"} << "" << 0 << "gnome-calculator";
    QTest::newRow("only xcalc") << QStringList{"xcalc"} << "" << 0 << "xcalc";
    QTest::newRow("variable names another")
        << QStringList{"kcalc", "micalc"} << "micalc" << 0 << "micalc";
    // kcalc is there to be found, so an empty result shows that a variable naming a missing
    // program ends the search.
    QTest::newRow("variable names a missing one, no fallback")
        << QStringList{"kcalc"} << "nada" << 0 << "";
    QTest::newRow("none installed") << QStringList{} << "" << 0 << "";
    // The starter records an attempt even when it reports failure, so this row expects both kcalc
    // in the record and the error message.
    QTest::newRow("found but fails to start") << QStringList{"kcalc"} << "" << 1 << "kcalc";
}

void TestAccessories::calculator() {
    QFETCH(QStringList, installed);
    QFETCH(QString, variable);
    QFETCH(int, startResult);
    QFETCH(QString, started);
    FakePath path;
    for (const QString& name : installed)
        path.add(name);
    if (!variable.isEmpty())
        qputenv("TRASVELO_CALCULADORA", variable.toLocal8Bit());
    Harness h;
    QVERIFY(h.start());
    h.starter.result = startResult;
    // Message 71 covers both cases, no calculator found and one that would not start. It must be
    // announced before the menu is triggered, as the box comes up during the trigger.
    if (started.isEmpty() || startResult != 0)
        h.prompter.expectMessage(msg(71), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCal->trigger();
    QVERIFY(h.prompter.allShown());
    if (started.isEmpty()) {
        QVERIFY(h.starter.started.isEmpty());
    } else {
        // The record holds the full path alone. An argument would follow it after a '|', so this
        // also shows that the calculator is given none.
        QCOMPARE(h.starter.started, QStringList{path.dir() + QLatin1Char('/') + started});
    }
}

// Unlike the calculator, the questionnaire tells its failures apart: message 3 when no editor is
// found, message 2 when the one found does not start.
void TestAccessories::questionnaire_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("startResult");
    QTest::addColumn<QString>("started");
    QTest::addColumn<int>("message"); // 0: none

    QTest::newRow("first common editor")
        << QStringList{"mousepad", "gedit"} << "" << 0 << "gedit" << 0;
    QTest::newRow("variable names another")
        << QStringList{"gedit", "mieditor"} << "mieditor" << 0 << "mieditor" << 0;
    QTest::newRow("no editor: message 3") << QStringList{} << "" << 0 << "" << 3;
    QTest::newRow("variable names a missing one: message 3")
        << QStringList{"gedit"} << "nada" << 0 << "" << 3;
    QTest::newRow("fails to start: message 2") << QStringList{"kate"} << "" << 1 << "kate" << 2;
}

// No xdg-mime is put on the PATH here, so there is no desktop to wait for and the results are
// compared right after the trigger, without a QTRY.
void TestAccessories::questionnaire() {
    QFETCH(QStringList, installed);
    QFETCH(QString, variable);
    QFETCH(int, startResult);
    QFETCH(QString, started);
    QFETCH(int, message);
    FakePath path;
    for (const QString& name : installed)
        path.add(name);
    if (!variable.isEmpty())
        qputenv("TRASVELO_EDITOR", variable.toLocal8Bit());
    Harness h;
    QVERIFY(h.start());
    h.starter.result = startResult;
    if (message)
        h.prompter.expectMessage(msg(message), MsgButtons::Ok, MsgIcon::Critical);
    // The file is not looked for: it is missing here, and the editor is still started.
    QVERIFY(!h.folder.exists(QStringLiteral("cuestionario.txt")));
    h.main->MenCue->trigger();
    QVERIFY(h.prompter.allShown());
    if (started.isEmpty()) {
        QVERIFY(h.starter.started.isEmpty());
        return;
    }
    QCOMPARE(h.starter.started,
             QStringList{path.dir() + QLatin1Char('/') + started + QLatin1Char('|') +
                         h.folder.path() + "cuestionario.txt"});
}

// The folder name has a space on purpose: the path must reach the editor as one list element,
// neither split nor wrapped in quotes.
void TestAccessories::questionnairePathIsOneArgument() {
    FakePath path;
    path.add(QStringLiteral("gedit"));
    const QString file = QStringLiteral("/home/ana/Mis estudios/cuestionario.txt");
    const accessories::Command c = accessories::editorCommand(file);
    QCOMPARE(c.program, path.dir() + QStringLiteral("/gedit"));
    QCOMPARE(c.arguments, QStringList{file});
}

void TestAccessories::desktopDefaultEditor() {
    FakePath path;
    path.add(QStringLiteral("gedit"));
    path.add(QStringLiteral("mi-editor"));
    // The desktop names its default for plain text through xdg-mime.
    path.addXdgMime(QStringLiteral("mi-editor.desktop"));
    // The entry has two Exec lines, and only the one under [Desktop Entry] counts; "otro" belongs
    // to an action. With %U replaced by the file, the result is mi-editor, --nueva-ventana and the
    // whole path, spaces included.
    path.addDesktopEntry(
        QStringLiteral("mi-editor.desktop"),
        "[Desktop Entry]\nType=Application\nName=Mi editor\n"
        "Exec=mi-editor --nueva-ventana %U\n[Desktop Action nueva]\nExec=otro %f\n");

    const QString file = QStringLiteral("/tmp/con espacios/cuestionario.txt");
    accessories::EditorFinder finder;
    QStringList found;
    const auto record = [&found](const accessories::Command& c) {
        found << (QStringList{c.program} + c.arguments).join(QLatin1Char('|'));
    };
    QVERIFY(finder.find(file, record));
    // The answer comes from another process, so the callback runs later, from the event loop that
    // QTRY_COMPARE keeps turning.
    QTRY_COMPARE(found, QStringList{path.dir() + "/mi-editor|--nueva-ventana|" + file});

    // The variable wins over the desktop, which is not asked.
    qputenv("TRASVELO_EDITOR", "gedit");
    // `record` appends, so the list is emptied before each search. The plain QCOMPARE below is
    // deliberate: with the variable set, the callback has already run when find() returns.
    found.clear();
    QVERIFY(finder.find(file, record));
    QCOMPARE(found, QStringList{path.dir() + "/gedit|" + file});
    qunsetenv("TRASVELO_EDITOR");

    // A default the desktop names but that is not installed: the common editors.
    QFile::remove(path.dir() + QStringLiteral("/mi-editor"));
    // Only the program is gone. xdg-mime still names mi-editor.desktop and its entry is still
    // readable, so the fallback is reached because the command cannot be found.
    found.clear();
    QVERIFY(finder.find(file, record));
    QTRY_COMPARE(found, QStringList{path.dir() + "/gedit|" + file});
}

void TestAccessories::terminalEditorsAreSkipped_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("started");
    // Every row starts from this entry and adds at most a Terminal key, so that key alone decides
    // between vim and gedit.
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\n";
    QTest::newRow("terminal program: the next editor of the list") << head + "Terminal=true\n"
                                                                   << "gedit";
    QTest::newRow("spaces around the equals sign") << head + "Terminal = true\n"
                                                   << "gedit";
    QTest::newRow("not in a terminal") << head + "Terminal=false\n"
                                       << "vim";
    QTest::newRow("no Terminal key") << head << "vim";
    // A key belongs to the group header above it, so this Terminal=true describes the action and
    // vim stays usable.
    QTest::newRow("Terminal of another group only")
        << head + "[Desktop Action nueva]\nTerminal=true\n"
        << "vim";
}

void TestAccessories::terminalEditorsAreSkipped() {
    QFETCH(QByteArray, entry);
    QFETCH(QString, started);
    FakePath path;
    path.add(QStringLiteral("vim"));
    path.add(QStringLiteral("gedit"));
    path.addXdgMime(QStringLiteral("vim.desktop"));
    path.addDesktopEntry(QStringLiteral("vim.desktop"), entry);
    Harness h;
    QVERIFY(h.start());
    h.main->MenCue->trigger();
    QTRY_COMPARE(h.starter.started, QStringList{path.dir() + QLatin1Char('/') + started + "|" +
                                                h.folder.path() + "cuestionario.txt"});
    QVERIFY(h.prompter.allShown());
}

void TestAccessories::desktopIsAskedWithoutBlockingTheWindow() {
    // xdg-mime answers only once the test lets it, which the test can do only when the
    // window's thread is free while it is being asked.
    FakePath path;
    path.add(QStringLiteral("gedit"));
    path.add(QStringLiteral("mi-editor"));
    const QString gate = path.dir() + QStringLiteral("/puede-responder");
    path.addXdgMime(QStringLiteral("mi-editor.desktop"), gate);
    path.addDesktopEntry(QStringLiteral("mi-editor.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Mi editor\nExec=mi-editor %f\n");
    Harness h;
    QVERIFY(h.start());
    h.main->MenCue->trigger();
    // Were the trigger to wait for xdg-mime, it could not return with the answer, since the gate
    // file is created only further down.
    QVERIFY(h.starter.started.isEmpty()); // still asking, and the window is free
    // A second click while the desktop is asked opens no second editor.
    h.main->MenCue->trigger();
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement. That is all the waiting script looks for.
    QFile(gate).open(QIODevice::WriteOnly);
    const QString expected =
        path.dir() + QStringLiteral("/mi-editor|") + h.folder.path() + "cuestionario.txt";
    QTRY_COMPARE(h.starter.started, QStringList{expected});
    // QTRY_COMPARE stops at the first match, so a second editor arriving a little later would go
    // unseen. The pause gives it time to appear before the list is compared again.
    QTest::qWait(200);
    QCOMPARE(h.starter.started, QStringList{expected});
    QVERIFY(h.prompter.allShown());

    // The next click asks again, and a failure to start is still message 2.
    h.starter.result = 1;
    // The gate file still exists, so this time xdg-mime answers without waiting. The failed start
    // is recorded as well, which is why the final list holds the same command twice.
    h.prompter.expectMessage(msg(2), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenCue->trigger();
    QTRY_VERIFY(h.prompter.allShown());
    QCOMPARE(h.starter.started, (QStringList{expected, expected}));
}

void TestAccessories::desktopThatDoesNotAnswer_data() {
    QTest::addColumn<QByteArray>("xdgMime");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("found");
    // `exec` turns the shell into the sleep itself, so ending the script's process leaves no sleep
    // running behind it.
    QTest::newRow("no answer in time: the common editors")
        << QByteArray("exec /bin/sleep 30\n") << QStringList{"gedit"} << "gedit";
    // The script prints a usable name, and mi-editor is installed with its entry in place. Only
    // the exit status 3 can make the search turn to gedit.
    QTest::newRow("failure status") << QByteArray("echo mi-editor.desktop; exit 3\n")
                                    << QStringList{"gedit", "mi-editor"} << "gedit";
    QTest::newRow("ended by a signal")
        << QByteArray("kill -9 $$\n") << QStringList{"kate"} << "kate";
    QTest::newRow("no answer and no editor") << QByteArray("exit 0\n") << QStringList{} << "";
}

void TestAccessories::desktopThatDoesNotAnswer() {
    QFETCH(QByteArray, xdgMime);
    QFETCH(QStringList, installed);
    QFETCH(QString, found);
    FakePath path;
    for (const QString& name : installed)
        path.add(name);
    path.add(QStringLiteral("xdg-mime"), xdgMime);
    path.addDesktopEntry(QStringLiteral("mi-editor.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Mi editor\nExec=mi-editor %f\n");
    // The short limit keeps the silent row quick: its script sleeps for 30 seconds, while
    // QTRY_VERIFY gives up after 5 by default.
    accessories::EditorFinder finder(300);
    bool done = false;
    accessories::Command command;
    // The callback writes to `done` and `command` by reference, so both must outlive the search;
    // the wait for `done` below sees to that.
    QVERIFY(finder.find(QStringLiteral("/tmp/c.txt"), [&](const accessories::Command& c) {
        command = c;
        done = true;
    }));
    QVERIFY(finder.searching());
    // While one search runs, find() returns false and drops the new request. Its callback must not
    // run later either, hence the QFAIL inside.
    QVERIFY(!finder.find(QStringLiteral("/tmp/otro.txt"), [](const accessories::Command&) {
        QFAIL("a second search while the first runs");
    }));
    QTRY_VERIFY(done);
    QVERIFY(!finder.searching());
    // The callback runs even when no editor exists, and then carries an empty program. A caller
    // has to check for that before starting anything.
    QCOMPARE(command.program, found.isEmpty() ? QString() : path.dir() + QLatin1Char('/') + found);
    if (!found.isEmpty())
        QCOMPARE(command.arguments, QStringList{"/tmp/c.txt"});
}

void TestAccessories::realStarterOpensTheQuestionnaire() {
    // The editor is started for real: it writes down the arguments it was given. No option
    // about its window is added; its size is the desktop's.
    FakePath path;
    QTemporaryDir out;
    const QString seen = out.filePath(QStringLiteral("argumentos"));
    // The arguments go to a .tmp file that is then renamed. The test waits only for the final name
    // to exist, so without the rename it could read a half-written file.
    path.add(QStringLiteral("gedit"),
             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + seen.toLocal8Bit() +
                 ".tmp'\n/bin/mv '" + seen.toLocal8Bit() + ".tmp' '" + seen.toLocal8Bit() + "'\n");
    Harness h;
    ProcessStarter real;
    h.starter.real = &real;
    QVERIFY(h.start());
    h.main->MenCue->trigger();
    QTRY_VERIFY(QFile::exists(seen));
    QFile f(seen);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each argument makes one line, so an extra option, or a path split at a space, would show as
    // a further line.
    QCOMPARE(QString::fromLocal8Bit(f.readAll()), h.folder.path() + "cuestionario.txt\n");
    QVERIFY(h.prompter.allShown());
}

void TestAccessories::execArguments_data() {
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("expected");
    const QString f = QStringLiteral("/a b/c.txt");
    QTest::newRow("file code") << "gedit %U" << QStringList{"gedit", f};
    // Without a file code the path is added at the end, or the editor would open empty.
    QTest::newRow("no code: file appended") << "mousepad" << QStringList{"mousepad", f};
    // %i, %c and %k vanish without leaving empty arguments behind, while the ordinary option -b
    // keeps its place before the file.
    QTest::newRow("other codes dropped") << "kate -b %i %c %k %F" << QStringList{"kate", "-b", f};
    QTest::newRow("quoted program with spaces")
        << "\"/opt/mi editor/bin\" --x %f" << QStringList{"/opt/mi editor/bin", "--x", f};
    // Freed of the C++ escapes, the second word is "a\"b" within its quotes. The backslash
    // protects the inner quote, and the argument becomes a"b.
    QTest::newRow("escapes in quotes") << "ed \"a\\\"b\" %f" << QStringList{"ed", "a\"b", f};
    QTest::newRow("percent sign") << "ed --p=100%% %f" << QStringList{"ed", "--p=100%", f};
    QTest::newRow("file once") << "ed %f %f" << QStringList{"ed", f};
    // An empty Exec gives an empty list, not a list with just the file: otherwise the file itself
    // would be taken as the program.
    QTest::newRow("empty") << "" << QStringList{};
}

void TestAccessories::execArguments() {
    QFETCH(QString, exec);
    QFETCH(QStringList, expected);
    QCOMPARE(accessories::execArguments(exec, QStringLiteral("/a b/c.txt")), expected);
}

void TestAccessories::aboutBox() {
    const QString text = accessories::aboutText();
    // The lines are parted by a carriage return alone. value() gives an empty string past the end,
    // so a text that is too short fails a comparison instead of reading out of range.
    const QStringList lines = text.split(QLatin1Char('\r'));
    QCOMPARE(lines.value(0), QStringLiteral("TRASVELO Versión 1.4"));
    QCOMPARE(lines.value(1), QStringLiteral("Programa de estudio tipo exámenes."));
    QCOMPARE(lines.value(2), QString());
    QVERIFY(lines.value(3).startsWith(QStringLiteral("Copyright © 2026 los autores de Trasvelo.")));
    QVERIFY(accessories::legalNotice().contains(QStringLiteral("los autores de Trasvelo")));
    QVERIFY(accessories::legalNotice().contains(QStringLiteral("GPL-3.0-or-later")));
    QCOMPARE(version::text(), QStringLiteral("1.4")); // not 1.04

    Harness h;
    QVERIFY(h.start());
    h.prompter.expectMessage(text, MsgButtons::Ok, MsgIcon::Information);
    h.main->MenSob->trigger();
}

void TestAccessories::accessoriesLeaveEveryModeAsItWas_data() {
    QTest::addColumn<int>("modo");
    QTest::newRow("idle") << int(ModoInactivo);
    QTest::newRow("in a question session") << int(ModoSesion);
    QTest::newRow("adding questions") << int(ModoAnadir);
    QTest::newRow("editing questions") << int(ModoModificar);
}

void TestAccessories::accessoriesLeaveEveryModeAsItWas() {
    QFETCH(int, modo);
    FakePath path;
    path.add(QStringLiteral("gnome-calculator"));
    path.add(QStringLiteral("gedit"));
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Tres.pre"), 3);
    // A fixed random value makes each run alike: the test counts on box 0 holding the right answer
    // and box 2 a wrong one.
    h.random.fallback = 0.0;
    if (modo == ModoSesion) {
        h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry("Tres.pre"));
        h.main->MenSes->trigger();
        h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
        QTest::mouseClick(h.main->TxbRe[2]->viewport(), Qt::LeftButton); // wrong: 1 failure
        QCOMPARE(h.arch.NuFal, 1);
    } else if (modo == ModoAnadir) {
        h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry("Tres.pre"));
        h.main->MenAp->trigger();
        // This text is never saved, so it exists only in the box. The snapshot reads the boxes and
        // would show it lost.
        h.main->TxbPe->setText(QStringLiteral("Pregunta a medio escribir"));
    } else if (modo == ModoModificar) {
        h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry("Tres.pre"));
        h.main->MenModPre->trigger();
        h.main->TxbRe[0]->setText(QStringLiteral("Respuesta cambiada sin guardar"));
    }
    QCOMPARE(h.main->Modo, modo);
    QVERIFY(h.prompter.allShown());
    // The snapshot is taken once the mode is fully entered and its dialogs are over, so any later
    // difference comes from the accessories.
    const QString before = snapshot(h);
    // The file is compared apart from the window, because an accessory that saved the unfinished
    // edit could leave every box looking the same.
    const QByteArray topicBefore = h.folder.readBytes(QStringLiteral("Tres.pre"));

    h.main->MenCal->trigger();
    h.main->MenCue->trigger();
    h.prompter.expectMessage(accessories::aboutText(), MsgButtons::Ok, MsgIcon::Information);
    h.main->MenSob->trigger();

    // Calculator and editor make two starts; the About box starts nothing. No xdg-mime is on this
    // PATH, so the editor is already recorded here.
    QCOMPARE(h.starter.started.size(), 2);
    QCOMPARE(snapshot(h), before);
    QCOMPARE(h.folder.readBytes(QStringLiteral("Tres.pre")), topicBefore);
    QVERIFY(h.main->MenCal->isEnabled() && h.main->MenCue->isEnabled() &&
            h.main->MenSob->isEnabled());

    if (modo == ModoSesion) {
        // The session goes on where it was: the second question, answered right.
        QCOMPARE(h.main->Ses.NumPre, 2);
        h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
        QTest::mouseClick(h.main->TxbRe[0]->viewport(), Qt::LeftButton);
        QCOMPARE(h.main->Ses.NumPre, 3);
        // The one failure from the wrong click during setup is still the only one, so the right
        // answer added none and the accessories did not reset the count.
        QCOMPARE(h.arch.NuFal, 1);
    }
}

void TestAccessories::questionnaireShipsInTheProgramFolder() {
    // The macro has to be a string literal, as it is joined to the file name at compile time. This
    // reads the shipped file, not one in a harness folder.
    QFile f(QStringLiteral(TRASVELO_PROGRAM_DIR "/cuestionario.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(f.readAll());
    // The decoder does its work when the result is turned into the QString above, so the error
    // flag means something only after that line.
    QVERIFY(!utf8.hasError());
    QVERIFY(text.contains(QStringLiteral("¿Qué cambiaría o añadiría al programa?")));
    QVERIFY(text.count(QStringLiteral("Respuesta:")) >= 5);
}

// The macro supplies main() with the application object that widgets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestAccessories)
#include "test_accessories.moc"
