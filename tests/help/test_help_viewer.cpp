// The real help viewer: Qt Assistant started offscreen on the built collection, in a
// program folder of its own, with the user's folders in a temporary place.
#include "help/assistant_viewer.h"
#include "platform/posix_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <signal.h>
#include <sys/wait.h>

using namespace trasvelo;

class TestHelpViewer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void requestsAreRemoteControlCommands();
    void realViewerShowsAContextAndEnds();
    void viewerStaysOpenAfterTheProgram();
    void brokenUserCopyIsMadeAgain();
    void viewerThatCannotStart();

  private:
    QString userCopy() const {
        return user_->filePath(QStringLiteral("XDG_DATA_HOME/trasvelo-ayuda/trasvela.qhc"));
    }

    QTemporaryDir home_;
    std::unique_ptr<QTemporaryDir> user_;
    QString programFolder_;
};

void TestHelpViewer::initTestCase() {
    QVERIFY(home_.isValid());
    programFolder_ = home_.filePath(QStringLiteral("Mis programas/trasvelo")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(programFolder_));
    for (const char* name : {"trasvela.qhc", "trasvela.qch"})
        QVERIFY(QFile::copy(QStringLiteral(TRASVELO_PROGRAM_DIR "/") + QLatin1String(name),
                            programFolder_ + QLatin1String(name)));
}

void TestHelpViewer::init() {
    // Each test has user folders of its own, where Assistant keeps its per-user copy of the
    // collection and its settings: no test sees the copy another test's viewer left.
    user_ = std::make_unique<QTemporaryDir>();
    QVERIFY(user_->isValid());
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = user_->filePath(QLatin1String(v));
        QVERIFY(QDir().mkpath(dir));
        qputenv(v, dir.toLocal8Bit());
    }
}

void TestHelpViewer::requestsAreRemoteControlCommands() {
    QCOMPARE(assistant::contextCommands(110), QByteArray("activateIdentifier 110\n"));
    QCOMPARE(assistant::indexCommands(), QByteArray("show index\n"));
    QCOMPARE(assistant::contentsCommands(),
             QByteArray("show contents\nsetSource qthelp://es.trasvelo.ayuda/ayuda/index.html\n"));
}

void TestHelpViewer::realViewerShowsAContextAndEnds() {
    QVERIFY2(!assistant::program().isEmpty(), "Qt Assistant (assistant-qt6) is not installed");
    const QString collection = programFolder_ + QStringLiteral("trasvela.qhc");
    QFile original(collection);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    PosixFileSystem files;
    AssistantViewer viewer(files);

    // The program asks for the collection in capitals; the file is in small letters.
    QVERIFY(viewer.showContext(programFolder_ + QStringLiteral("TRASVELA.QHC"), 110));
    QVERIFY(viewer.running());
    const qint64 first = viewer.processId();
    // It has opened the collection: its per-user copy, named by the collection, appears.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(userCopy()), 30000);

    // Further requests go to the same viewer.
    QVERIFY(viewer.showIndex(programFolder_ + QStringLiteral("trasvela.qhc")));
    QVERIFY(viewer.showContents(programFolder_ + QStringLiteral("trasvela.qhc")));
    QVERIFY(viewer.running());
    QCOMPARE(viewer.processId(), first);

    // The user closes it: the next request starts it again.
    ::kill(pid_t(first), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.running(), 15000);
    QVERIFY(viewer.showContext(programFolder_ + QStringLiteral("TRASVELA.QHC"), 60));
    QVERIFY(viewer.running());
    QVERIFY(viewer.processId() != first);

    viewer.end();
    QVERIFY(!viewer.running());

    // Assistant wrote its settings to the per-user copy only: the program folder may be
    // read-only.
    QVERIFY(original.open(QIODevice::ReadOnly));
    QVERIFY(original.readAll() == before);
    QCOMPARE(QDir(programFolder_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"trasvela.qch", "trasvela.qhc"}));
}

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

} // namespace

void TestHelpViewer::viewerStaysOpenAfterTheProgram() {
    QVERIFY2(!assistant::program().isEmpty(), "Qt Assistant (assistant-qt6) is not installed");
    PosixFileSystem files;
    ViewerProcessGuard guard;
    {
        AssistantViewer viewer(files);
        QVERIFY(viewer.showContext(programFolder_ + QStringLiteral("TRASVELA.QHC"), 100));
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

namespace {

bool isHelpCollection(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

void TestHelpViewer::brokenUserCopyIsMadeAgain() {
    QVERIFY2(!assistant::program().isEmpty(), "Qt Assistant (assistant-qt6) is not installed");
    // A per-user copy that Assistant cannot use, as one left by a viewer ended while it
    // filled it: Assistant refuses it and ends at once, with a failure.
    const QString copy = userCopy();
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QFile broken(copy);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QVERIFY(broken.write("garbage\n") == 8);
    broken.close();
    QVERIFY(QDir().mkpath(QFileInfo(copy).path() + QStringLiteral("/.trasvela")));

    PosixFileSystem files;
    AssistantViewer viewer(files);
    QVERIFY(viewer.showContext(programFolder_ + QStringLiteral("TRASVELA.QHC"), 110));
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.running(), 30000);
    QVERIFY(!isHelpCollection(copy));

    // The user asks again: the viewer starts from a fresh copy of the program's collection
    // and stays.
    QVERIFY(viewer.showContext(programFolder_ + QStringLiteral("TRASVELA.QHC"), 110));
    QTRY_VERIFY_WITH_TIMEOUT(isHelpCollection(copy), 30000);
    QTest::qWait(2000);
    QVERIFY(viewer.running());
    viewer.end();
}

void TestHelpViewer::viewerThatCannotStart() {
    PosixFileSystem files;
    AssistantViewer missing(files, home_.filePath(QStringLiteral("no-such-assistant")));
    QVERIFY(!missing.showContext(programFolder_ + QStringLiteral("TRASVELA.QHC"), 1));
    QVERIFY(!missing.running());
    AssistantViewer none(files, QString());
    QVERIFY(!none.showIndex(programFolder_ + QStringLiteral("trasvela.qhc")));
}

QTEST_MAIN(TestHelpViewer)
#include "test_help_viewer.moc"
