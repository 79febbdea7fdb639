#pragma once

#include "platform/help_viewer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace trasvelo {

class FileSystem;

// What the program sends to Qt Assistant's remote control, and how it starts it. The help's
// own identifiers are the program's context numbers.
namespace assistant {
inline constexpr char kContentsPage[] = "qthelp://es.trasvelo.ayuda/ayuda/index.html";
// The folder, under the user's data folder, where Assistant keeps its per-user copy of the
// collection (the collection's own cache folder setting), and where the program keeps the
// record of the viewer it started last.
inline constexpr char kUserCopyFolder[] = "trasvelo-ayuda";
inline constexpr char kViewerRecord[] = "visor";

// Each request is one line, its commands separated by ';': Assistant's remote control takes
// one line each time its input becomes readable, and a second line already waiting there
// would wait for the next request.
QByteArray contentsCommands();
QByteArray indexCommands();
QByteArray contextCommands(int context);
// Where Assistant is: Qt's own tools folder, else the PATH; "" when it is nowhere.
QString program();
// The environment Assistant starts with: `current` (NAME=value entries), with Spanish for
// Assistant's own texts (its menus and dialogs) unless `current` already asks for Spanish.
QList<QByteArray> environment(const QList<QByteArray>& current);

// A help file that cannot be shown: the collection (looked up whatever the letter case of
// its name), or the help file it registers, which sits beside it under the same name with
// ".qch". Missing, or not a help database at all. Assistant itself starts on a broken
// collection with an empty window of its own, and reports a missing file only on its
// console.
struct FileFault {
    HelpFault fault;
    QString file;
};
std::optional<FileFault> checkHelpFiles(FileSystem& files, const QString& collection);

// Where Assistant keeps its per-user copy of the collection: `kUserCopyFolder` in the
// user's data folder, with its final separator.
QString userCopyFolder();
// Why Assistant cannot keep its per-user copy in `folder`, in Spanish ("" when it can): the
// folder is made when missing, and a file is written there and removed. Assistant, which
// cannot make its copy, ends at once with a failure, as it does on a broken help file.
QString userCopyProblem(const QString& folder);

// A process's number, the time it started and the boot it started in: what tells it from a
// later process given the same number. Empty when there is no such process.
QByteArray processIdentity(qint64 pid);
} // namespace assistant

// Qt Assistant as the program's help viewer: one process at a time, started on the first
// request with the help collection and its remote control, and sent each request on its
// standard input. It runs beside the program and is never closed by it when the program
// ends, as any program the user was handed would; the next run of the program replaces the
// viewer it finds open from an earlier run (its record in the user's folder says which), so
// there is never more than one help window of the program. When the user has closed it, the
// next request starts it again. The collection is looked up in its folder whatever the
// letter case of its name. Assistant keeps its own settings in a per-user copy of the
// collection (the collection names its cache folder), so a read-only program folder is no
// obstacle.
//
// The end of the viewer is noticed as it happens, on the window's thread: the process is
// reaped at once. A viewer that ends by itself with a failure has found the help missing
// or broken, or its per-user copy broken (Assistant, ended while it filled the copy, leaves
// it so and refuses it from then on); in that last case the copy is discarded and the viewer
// started again with the latest request, once; otherwise the fault handler is told.
class AssistantViewer : public HelpViewer {
  public:
    explicit AssistantViewer(FileSystem& files, QString program = assistant::program());
    // Leaves the viewer running: only the program's end of its input is closed, which
    // Assistant takes as the end of remote requests, not as a request to close.
    ~AssistantViewer() override;
    AssistantViewer(const AssistantViewer&) = delete;
    AssistantViewer& operator=(const AssistantViewer&) = delete;

    bool showContents(const QString& helpFile) override;
    // Assistant's remote control cannot empty the index's search field, which keeps what the
    // user typed there: a viewer that has taken a request already is replaced by a new one
    // that opens at its index.
    bool showIndex(const QString& helpFile) override;
    bool showContext(const QString& helpFile, int context) override;

    // Whether the viewer started last still runs (one that has ended is reaped here).
    bool running();
    qint64 processId() const { return pid_; }
    // Whether a request is still waiting for the viewer to take it (while it starts).
    bool requestWaiting();
    // Ends the viewer and waits for it. The program itself never does (it is for a request
    // for another collection or for the index, and for tests).
    void end();

  private:
    enum class Viewer { AsItIs, Fresh };
    bool send(const QString& helpFile, const QByteArray& request, Viewer viewer);
    bool startFor(const QString& collection, const QByteArray& request);
    bool deliver(const QByteArray& request);
    bool write(const QByteArray& request);
    int unread() const;
    void deliverWaiting();
    void watchEnd();
    void stopWatching();
    bool reap(bool wait);
    void ended(int status);
    void afterFailure();
    void closeInput();
    QString collectionPath(const QString& helpFile);
    void discardUserCopy() const;
    void replacePreviousViewer();
    void keepRecord();
    void forgetRecord();

    FileSystem& files_;
    QString program_;
    // Started with posix_spawn rather than QProcess, which kills a process it still runs
    // when it is destroyed: the viewer has to outlive the program.
    qint64 pid_ = 0;
    int input_ = -1; // the program's end of the viewer's standard input (a socket)
    int endFd_ = -1; // a pidfd of the viewer, readable once it has ended
    std::unique_ptr<QSocketNotifier> endNotifier_;
    QTimer endPoll_;      // where no pidfd can be had: a look every half second
    QString collection_;  // the collection the viewer was started with
    QByteArray latest_;   // the latest request, for a viewer started again
    QByteArray waiting_;  // a request kept back until the viewer takes the one before
    QTimer deliverTimer_; // looks for that while a request waits
    bool endedInFailure_ = false;
    bool startedAgain_ = false; // the viewer was started again after a failure
    QByteArray record_;         // what the record says of the viewer started last
    QObject context_;           // the receiver of the viewer's own delayed work
};

} // namespace trasvelo
