// The real help viewer: Qt Assistant on a private X server, on the built collection, in a
// program folder of its own, with the user's folders in a temporary place. What Assistant
// showed is read from what it writes down when it is quit through its own menu: the pages
// it had open and, in its own language, the names of its bookmark folders.
#include "help/assistant_viewer.h"

#include "harness.h"
#include "platform/posix_file_system.h"

#include <QDir>
#include <QFile>
#include <QHelpEngineCore>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <signal.h>
#include <sys/wait.h>

using namespace trasvelo;

namespace {

// Ends a viewer the test started and no longer owns, whatever the test's outcome.
struct ViewerProcessGuard {
    pid_t pid = 0;
    ~ViewerProcessGuard() {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) != 0)
                return;
            QThread::msleep(20);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

bool isHelpCollection(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString page(const char* name) {
    return QStringLiteral("qthelp://es.trasvelo.ayuda/ayuda/") + QLatin1String(name);
}

struct Fault {
    HelpFault fault;
    QString file;
    QString reason = {};
    bool operator==(const Fault& o) const {
        return fault == o.fault && file == o.file && reason == o.reason;
    }
};

} // namespace

namespace QTest {
template <> char* toString(const Fault& f) {
    const char* fault = f.fault == HelpFault::Missing  ? "missing"
                        : f.fault == HelpFault::Broken ? "broken"
                                                       : "no user copy";
    return qstrdup(qPrintable(QStringLiteral("%1 %2 %3").arg(fault, f.file, f.reason)));
}
} // namespace QTest

class TestHelpViewer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void requestsAreRemoteControlCommands();
    void realViewerShowsAContextAndEnds();
    void contentsAfterAContextShowsTheContentsPage();
    void newestRequestWinsWhileTheViewerStarts();
    void indexIsANewViewer();
    void closedViewerIsReapedAtOnce();
    void viewerStaysOpenAfterTheProgram();
    void nextRunReplacesTheViewerLeftOpen();
    void recordOfAnotherProcessIsLeftAlone_data();
    void recordOfAnotherProcessIsLeftAlone();
    void brokenUserCopyIsMadeAgain();
    void missingOrBrokenHelpIsReported_data();
    void missingOrBrokenHelpIsReported();
    void helpThatAssistantRefusesIsReported();
    void userCopyThatCannotBeMadeIsNotDamage_data();
    void userCopyThatCannotBeMadeIsNotDamage();
    void viewerIsAskedForSpanish_data();
    void viewerIsAskedForSpanish();
    void viewerSpeaksSpanish();
    void viewerThatCannotStart();

  private:
    QString userCopy() const {
        return user_->filePath(QStringLiteral("XDG_DATA_HOME/trasvelo-ayuda/trasvela.qhc"));
    }
    QString record() const {
        return user_->filePath(QStringLiteral("XDG_DATA_HOME/trasvelo-ayuda/visor"));
    }
    QString helpFile() const { return programFolder_ + QStringLiteral("TRASVELA.QHC"); }
    // Quits the viewer through its own menu, once it has taken its requests and settled,
    // and returns what it wrote down: the pages it showed.
    QString quitAndReadShownPages(AssistantViewer& viewer);
    QVariant writtenDown(const QString& key) const;

    QTemporaryDir home_;
    std::unique_ptr<QTemporaryDir> user_;
    QString programFolder_;
    QProcess xServer_;
};

void TestHelpViewer::initTestCase() {
    QVERIFY2(!assistant::program().isEmpty(), "Qt Assistant (assistant-qt6) is not installed");
    for (const char* tool : {"Xvfb", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (./dev installs it)").arg(tool)));
    QVERIFY(home_.isValid());
    programFolder_ = home_.filePath(QStringLiteral("Mis programas/trasvelo")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(programFolder_));
    for (const char* name : {"trasvela.qhc", "trasvela.qch"})
        QVERIFY(QFile::copy(QStringLiteral(TRASVELO_PROGRAM_DIR "/") + QLatin1String(name),
                            programFolder_ + QLatin1String(name)));

    // The viewers run on an X server of their own, which picks its display number and
    // writes it on its standard output; the test itself stays offscreen. -noreset: the
    // server would otherwise reset when its last client leaves, refusing the next one.
    xServer_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24",
                                            "-nolisten", "tcp", "-noreset"});
    QVERIFY(xServer_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(xServer_.canReadLine(), 15000);
    qputenv("DISPLAY", ':' + xServer_.readLine().trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
}

void TestHelpViewer::cleanupTestCase() {
    xServer_.terminate();
    xServer_.waitForFinished();
}

void TestHelpViewer::init() {
    // Each test has user folders of its own, where Assistant keeps its per-user copy of the
    // collection and its settings, and the program the record of its viewer: no test sees
    // what another test's viewer left.
    user_ = std::make_unique<QTemporaryDir>();
    QVERIFY(user_->isValid());
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = user_->filePath(QLatin1String(v));
        QVERIFY(QDir().mkpath(dir));
        qputenv(v, dir.toLocal8Bit());
    }
}

void TestHelpViewer::cleanup() {
    // A viewer that a failed test left running: its record names it.
    QFile written(record());
    if (!written.open(QIODevice::ReadOnly))
        return;
    const QByteArray recorded = written.readAll().trimmed();
    const qint64 pid = recorded.left(recorded.indexOf(' ')).toLongLong();
    if (pid > 0 && assistant::processIdentity(pid) == recorded)
        ViewerProcessGuard{pid_t(pid)};
}

QString TestHelpViewer::quitAndReadShownPages(AssistantViewer& viewer) {
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.requestWaiting(), 30000);
        QProcess search;
        search.start(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--pid",
                                                 QString::number(viewer.processId())});
        QVERIFY(search.waitForFinished(30000));
        const QString window = QString::fromLatin1(search.readAll()).section('\n', 0, 0);
        QVERIFY2(!window.isEmpty(), "the viewer's window did not appear");
        // The request was taken; Assistant shows it once it has read its help (at once
        // when it has done so already).
        QTest::qWait(1500);
        QProcess quit;
        quit.start(QStringLiteral("xdotool"), {"windowfocus", "--sync", window, "key", "ctrl+q"});
        QVERIFY(quit.waitForFinished(15000));
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.running(), 15000);
    }();
    return writtenDown(QStringLiteral("LastShownPages")).toString();
}

QVariant TestHelpViewer::writtenDown(const QString& key) const {
    QHelpEngineCore copy(userCopy());
    copy.setReadOnly(true);
    return copy.setupData() ? copy.customValue(key) : QVariant();
}

void TestHelpViewer::requestsAreRemoteControlCommands() {
    // One line each: Assistant takes one line at a time, the commands separated by ';'.
    QCOMPARE(assistant::contextCommands(110), QByteArray("activateIdentifier 110\n"));
    QCOMPARE(assistant::indexCommands(), QByteArray("show index\n"));
    QCOMPARE(assistant::contentsCommands(),
             QByteArray("show contents;setSource qthelp://es.trasvelo.ayuda/ayuda/index.html\n"));
}

void TestHelpViewer::realViewerShowsAContextAndEnds() {
    const QString collection = programFolder_ + QStringLiteral("trasvela.qhc");
    QFile original(collection);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    PosixFileSystem files;
    AssistantViewer viewer(files);

    // The program asks for the collection in capitals; the file is in small letters.
    QVERIFY(viewer.showContext(helpFile(), 110));
    QVERIFY(viewer.running());
    const qint64 first = viewer.processId();
    // It has opened the collection: its per-user copy, named by the collection, appears.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(userCopy()), 30000);
    QCOMPARE(quitAndReadShownPages(viewer), page("sesion.html"));

    // The user has closed it: the next request starts it again.
    QVERIFY(viewer.showContext(helpFile(), 60));
    QVERIFY(viewer.running());
    QVERIFY(viewer.processId() != first);
    QCOMPARE(quitAndReadShownPages(viewer), page("version.html"));

    // Assistant wrote its settings to the per-user copy only: the program folder may be
    // read-only.
    QVERIFY(original.open(QIODevice::ReadOnly));
    QVERIFY(original.readAll() == before);
    QCOMPARE(QDir(programFolder_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"trasvela.qch", "trasvela.qhc"}));
}

void TestHelpViewer::contentsAfterAContextShowsTheContentsPage() {
    // F1, then Ayuda > Contenido in the viewer F1 opened.
    PosixFileSystem files;
    AssistantViewer viewer(files);
    QVERIFY(viewer.showContext(helpFile(), 1));
    const qint64 pid = viewer.processId();
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.requestWaiting(), 30000);
    QTest::qWait(1500);
    QVERIFY(viewer.showContents(programFolder_ + QStringLiteral("trasvela.qhc")));
    QCOMPARE(viewer.processId(), pid);
    QCOMPARE(quitAndReadShownPages(viewer), page("index.html"));
}

void TestHelpViewer::newestRequestWinsWhileTheViewerStarts() {
    // Three requests while the viewer is still starting (F1, Contenido, the Ayuda button):
    // the last is shown.
    PosixFileSystem files;
    AssistantViewer viewer(files);
    QVERIFY(viewer.showContext(helpFile(), 1));
    QVERIFY(viewer.showContents(programFolder_ + QStringLiteral("trasvela.qhc")));
    QVERIFY(viewer.showContext(helpFile(), 110));
    QVERIFY(viewer.requestWaiting());
    QCOMPARE(quitAndReadShownPages(viewer), page("sesion.html"));
}

void TestHelpViewer::indexIsANewViewer() {
    // Assistant keeps what the user typed in its index's search field, and its remote
    // control cannot empty it: the index is asked of a new viewer, where it is empty.
    PosixFileSystem files;
    AssistantViewer viewer(files);
    QVERIFY(viewer.showContext(helpFile(), 1));
    const qint64 first = viewer.processId();
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.requestWaiting(), 30000);
    QVERIFY(viewer.showIndex(programFolder_ + QStringLiteral("trasvela.qhc")));
    QVERIFY(viewer.running());
    QVERIFY(viewer.processId() != first);
    QCOMPARE(::waitpid(pid_t(first), nullptr, WNOHANG), pid_t(-1)); // reaped, not left over

    // A viewer still starting has an empty field: it takes the index request itself.
    const qint64 second = viewer.processId();
    viewer.end();
    QVERIFY(viewer.showContext(helpFile(), 1));
    const qint64 starting = viewer.processId();
    QVERIFY(starting != second);
    QVERIFY(viewer.showIndex(programFolder_ + QStringLiteral("trasvela.qhc")));
    QCOMPARE(viewer.processId(), starting);
    viewer.end();
}

void TestHelpViewer::closedViewerIsReapedAtOnce() {
    PosixFileSystem files;
    AssistantViewer viewer(files);
    QVERIFY(viewer.showContext(helpFile(), 100));
    const pid_t pid = pid_t(viewer.processId());
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.requestWaiting(), 30000);

    // The user closes it, and asks for no help afterwards: only the window's events run.
    ::kill(pid, SIGTERM);
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(process), 15000); // no zombie left
    QCOMPARE(viewer.processId(), qint64(0));
    QVERIFY(!QFile::exists(record()));
}

void TestHelpViewer::viewerStaysOpenAfterTheProgram() {
    PosixFileSystem files;
    ViewerProcessGuard guard;
    {
        AssistantViewer viewer(files);
        QVERIFY(viewer.showContext(helpFile(), 100));
        QVERIFY(viewer.running());
        guard.pid = pid_t(viewer.processId());
        QVERIFY(guard.pid > 0);
    }
    // The program's viewer is gone, as at the program's end: the viewer itself, its input
    // closed, stays open.
    QTest::qWait(3000);
    QCOMPARE(::waitpid(guard.pid, nullptr, WNOHANG), pid_t(0));
    QCOMPARE(::kill(guard.pid, 0), 0);
}

void TestHelpViewer::nextRunReplacesTheViewerLeftOpen() {
    PosixFileSystem files;
    ViewerProcessGuard left;
    {
        AssistantViewer firstRun(files);
        QVERIFY(firstRun.showContext(helpFile(), 100));
        left.pid = pid_t(firstRun.processId());
        QTRY_VERIFY_WITH_TIMEOUT(!firstRun.requestWaiting(), 30000);
    }
    QVERIFY(QFile::exists(record()));

    // The next run of the program asks for help: its viewer takes the place of the one left
    // open, and is the one its record names now.
    AssistantViewer nextRun(files);
    QVERIFY(nextRun.showContext(helpFile(), 110));
    QVERIFY(nextRun.running());
    QCOMPARE(::waitpid(left.pid, nullptr, WNOHANG), left.pid);
    left.pid = 0;
    QFile written(record());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().trimmed(), assistant::processIdentity(nextRun.processId()));
    QCOMPARE(quitAndReadShownPages(nextRun), page("sesion.html"));
    QVERIFY(!QFile::exists(record()));
}

void TestHelpViewer::recordOfAnotherProcessIsLeftAlone_data() {
    // Which field of the record differs from the process that has its number now.
    QTest::addColumn<int>("field");
    QTest::newRow("the number was given to a later process") << 1;
    QTest::newRow("a record from an earlier boot") << 2;
}

void TestHelpViewer::recordOfAnotherProcessIsLeftAlone() {
    QFETCH(int, field);
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(other.waitForStarted());
    QList<QByteArray> fields = assistant::processIdentity(other.processId()).split(' ');
    QCOMPARE(fields.size(), 3);
    fields[field] = field == 1 ? QByteArray::number(fields[1].toLongLong() - 1)
                               : QByteArray("00000000-0000-0000-0000-000000000000");
    QVERIFY(QDir().mkpath(QFileInfo(record()).path()));
    QFile written(record());
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(fields.join(' ') + '\n');
    written.close();

    PosixFileSystem files;
    AssistantViewer viewer(files);
    QVERIFY(viewer.showContext(helpFile(), 1));
    QVERIFY(viewer.running());
    QTest::qWait(500);
    QCOMPARE(other.state(), QProcess::Running);
    viewer.end();
    other.kill();
    other.waitForFinished();
}

void TestHelpViewer::brokenUserCopyIsMadeAgain() {
    // A per-user copy that Assistant cannot use, as one left by a viewer ended while it
    // filled it: Assistant refuses it and ends at once, with a failure.
    const QString copy = userCopy();
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QFile broken(copy);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QVERIFY(broken.write("garbage\n") == 8);
    broken.close();
    QVERIFY(QDir().mkpath(QFileInfo(copy).path() + QStringLiteral("/.trasvela")));

    // One request: the viewer starts again by itself from a fresh copy of the program's
    // collection, and shows the page asked for. Nobody is told of a fault.
    PosixFileSystem files;
    AssistantViewer viewer(files);
    QList<Fault> faults;
    viewer.setFaultHandler([&](HelpFault f, const QString& file, const QString& reason) {
        faults.append({f, file, reason});
    });
    QVERIFY(viewer.showContext(helpFile(), 110));
    const qint64 refused = viewer.processId();
    QTRY_VERIFY_WITH_TIMEOUT(viewer.processId() != refused && viewer.running(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(isHelpCollection(copy), 30000);
    QCOMPARE(quitAndReadShownPages(viewer), page("sesion.html"));
    QCOMPARE(faults, QList<Fault>());
}

void TestHelpViewer::missingOrBrokenHelpIsReported_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("missing"); // else broken: not a help database
    QTest::addColumn<int>("fault");
    QTest::newRow("no collection") << "trasvela.qhc" << true << int(HelpFault::Missing);
    QTest::newRow("broken collection") << "trasvela.qhc" << false << int(HelpFault::Broken);
    QTest::newRow("no help file") << "trasvela.qch" << true << int(HelpFault::Missing);
    QTest::newRow("broken help file") << "trasvela.qch" << false << int(HelpFault::Broken);
}

void TestHelpViewer::missingOrBrokenHelpIsReported() {
    QFETCH(QString, file);
    QFETCH(bool, missing);
    QFETCH(int, fault);
    QTemporaryDir folder;
    for (const char* name : {"trasvela.qhc", "trasvela.qch"})
        QVERIFY(QFile::copy(programFolder_ + QLatin1String(name),
                            folder.filePath(QLatin1String(name))));
    const QString path = folder.filePath(file);
    QVERIFY(QFile::remove(path));
    if (!missing) {
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<html>not a help file</html>\n");
    }

    PosixFileSystem files;
    AssistantViewer viewer(files);
    QList<Fault> faults;
    viewer.setFaultHandler([&](HelpFault f, const QString& at, const QString& reason) {
        faults.append({f, at, reason});
    });
    // F1 names the collection in capitals: a missing one is named as asked for.
    const QString asked = folder.filePath(QStringLiteral("TRASVELA.QHC"));
    QVERIFY(viewer.showContext(asked, 110));
    // Told once the request has returned; no empty viewer is left on the screen.
    QVERIFY(faults.isEmpty());
    const QString named = file == QLatin1String("trasvela.qhc") && missing ? asked : path;
    QTRY_COMPARE(faults, (QList<Fault>{{HelpFault(fault), named}}));
    QVERIFY(!viewer.running());
}

void TestHelpViewer::helpThatAssistantRefusesIsReported() {
    // An Assistant that ends with a failure at every start, whatever its per-user copy: a
    // fault injected in place of the real one, which refuses only what the program can see.
    QTemporaryDir tools;
    const QString fake = tools.filePath(QStringLiteral("assistant"));
    const QString starts = tools.filePath(QStringLiteral("starts"));
    QFile script(fake);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho start >> '" + starts.toLocal8Bit() + "'\nexit 1\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    PosixFileSystem files;
    AssistantViewer viewer(files, fake);
    QList<Fault> faults;
    viewer.setFaultHandler([&](HelpFault f, const QString& file, const QString& reason) {
        faults.append({f, file, reason});
    });
    QVERIFY(viewer.showContext(helpFile(), 110));
    // Started again once from a fresh per-user copy, then the collection is named.
    const QList<Fault> expected{{HelpFault::Broken, programFolder_ + "trasvela.qhc"}};
    QTRY_COMPARE_WITH_TIMEOUT(faults, expected, 15000);
    QFile log(starts);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("start\nstart\n"));
    QVERIFY(!viewer.running());
}

void TestHelpViewer::userCopyThatCannotBeMadeIsNotDamage_data() {
    QTest::addColumn<bool>("readOnly"); // else a file where the data folder should be
    QTest::newRow("a file in the way") << false;
    QTest::newRow("a read-only data folder") << true;
}

void TestHelpViewer::userCopyThatCannotBeMadeIsNotDamage() {
    // The help is sound; the user's data folder, where Assistant keeps its own copy of the
    // collection, cannot take it. That is said as such, with the system's reason, and not
    // as a broken help file; no viewer is started that could only fail.
    QFETCH(bool, readOnly);
    const QString data = user_->filePath(QStringLiteral("XDG_DATA_HOME"));
    testing::TestMount mount;
    QString reason;
    if (readOnly) {
        if (!mount.readOnlyOver(data))
            QSKIP(testing::NoMountHere);
        reason = QStringLiteral("el sistema de archivos es de solo lectura");
    } else {
        QVERIFY(QDir(data).removeRecursively());
        QFile file(data);
        QVERIFY(file.open(QIODevice::WriteOnly));
        reason = QStringLiteral("una parte de la ruta es un archivo, no una carpeta");
    }
    PosixFileSystem files;
    AssistantViewer viewer(files);
    QList<Fault> faults;
    viewer.setFaultHandler([&](HelpFault f, const QString& file, const QString& why) {
        faults.append({f, file, why});
    });
    QVERIFY(viewer.showContext(helpFile(), 110));
    const QList<Fault> expected{
        {HelpFault::NoUserCopy, data + QStringLiteral("/trasvelo-ayuda"), reason}};
    QTRY_COMPARE_WITH_TIMEOUT(faults, expected, 15000);
    QVERIFY(!viewer.running());
    QCOMPARE(viewer.processId(), 0);
}

void TestHelpViewer::viewerIsAskedForSpanish_data() {
    QTest::addColumn<QList<QByteArray>>("environment");
    QTest::addColumn<QList<QByteArray>>("expected");
    const QByteArray home = "HOME=/home/ana";
    QTest::newRow("English desktop")
        << QList<QByteArray>{home, "LANG=en_US.UTF-8"}
        << QList<QByteArray>{home, "LANG=en_US.UTF-8", "LC_MESSAGES=es_ES.UTF-8"};
    QTest::newRow("no language at all")
        << QList<QByteArray>{home} << QList<QByteArray>{home, "LC_MESSAGES=es_ES.UTF-8"};
    QTest::newRow("LC_ALL comes first")
        << QList<QByteArray>{"LC_ALL=C.UTF-8", "LANG=es_ES.UTF-8"}
        << QList<QByteArray>{"LANG=es_ES.UTF-8", "LC_ALL=es_ES.UTF-8"};
    QTest::newRow("Spanish of Mexico stays")
        << QList<QByteArray>{"LANG=es_MX.UTF-8"} << QList<QByteArray>{"LANG=es_MX.UTF-8"};
    QTest::newRow("LANGUAGE asks for English first")
        << QList<QByteArray>{"LANG=es_ES.UTF-8", "LANGUAGE=en_GB:es"}
        << QList<QByteArray>{"LANG=es_ES.UTF-8", "LANGUAGE=es"};
    QTest::newRow("LANGUAGE asks for Spanish first")
        << QList<QByteArray>{"LC_MESSAGES=es_AR.UTF-8", "LANGUAGE=es_AR:en"}
        << QList<QByteArray>{"LC_MESSAGES=es_AR.UTF-8", "LANGUAGE=es_AR:en"};
}

void TestHelpViewer::viewerIsAskedForSpanish() {
    QFETCH(QList<QByteArray>, environment);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(assistant::environment(environment), expected);
}

void TestHelpViewer::viewerSpeaksSpanish() {
    // The real viewer on an English desktop: it names its bookmark folders, which its
    // Bookmarks menu shows, in Spanish.
    const char* names[] = {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"};
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i) {
        saved[i] = qgetenv(names[i]);
        qunsetenv(names[i]);
    }
    qputenv("LANG", "en_US.UTF-8");
    PosixFileSystem files;
    AssistantViewer viewer(files);
    const bool started = viewer.showContext(helpFile(), 1);
    for (int i = 0; i < 4; ++i)
        saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
    QVERIFY(started);
    QCOMPARE(quitAndReadShownPages(viewer), page("ventana.html"));
    const QByteArray bookmarks = writtenDown(QStringLiteral("Bookmarks")).toByteArray();
    const auto utf16 = [](const char* text) {
        const QString s = QString::fromUtf8(text);
        QByteArray bytes;
        for (QChar c : s)
            bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        return bytes;
    };
    QVERIFY2(bookmarks.contains(utf16("Menú de marcadores")), bookmarks.toHex().constData());
    QVERIFY(!bookmarks.contains(utf16("Bookmarks Menu")));
}

void TestHelpViewer::viewerThatCannotStart() {
    PosixFileSystem files;
    AssistantViewer missing(files, home_.filePath(QStringLiteral("no-such-assistant")));
    QVERIFY(!missing.showContext(helpFile(), 1));
    QVERIFY(!missing.running());
    AssistantViewer none(files, QString());
    QVERIFY(!none.showIndex(programFolder_ + QStringLiteral("trasvela.qhc")));
}

QTEST_MAIN(TestHelpViewer)
#include "test_help_viewer.moc"
