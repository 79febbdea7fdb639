#pragma once

#include "platform/help_viewer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace trasvelo {

class FileSystem;

// What the program sends to Qt Assistant's remote control for each request, one command a
// line. The help's own identifiers are the program's context numbers.
namespace assistant {
inline constexpr char kContentsPage[] = "qthelp://es.trasvelo.ayuda/ayuda/index.html";
// The folder, under the user's data folder, where Assistant keeps its per-user copy of the
// collection (the collection's own cache folder setting).
inline constexpr char kUserCopyFolder[] = "trasvelo-ayuda";
QByteArray contentsCommands();
QByteArray indexCommands();
QByteArray contextCommands(int context);
// Where Assistant is: Qt's own tools folder, else the PATH; "" when it is nowhere.
QString program();
} // namespace assistant

// Qt Assistant as the program's help viewer: one process per run, started on the first
// request with the help collection and its remote control, and sent each request on its
// standard input. It runs beside the program and is never closed by it: it stays open when
// the program ends, as any program the user was handed would. When the user has closed it,
// the next request starts it again. The
// collection is looked up in its folder whatever the letter case of its name. Assistant
// keeps its own settings in a per-user copy of the collection (the collection names its
// cache folder), so a read-only program folder is no obstacle. A viewer that ends by itself
// with a failure has found that copy broken (Assistant, ended while it filled the copy, leaves
// it so and refuses it from then on): the next request starts from a fresh copy.
class AssistantViewer : public HelpViewer {
  public:
    explicit AssistantViewer(FileSystem& files, QString program = assistant::program());
    // Leaves the viewer running: only the program's end of its input is closed, which
    // Assistant takes as the end of remote requests, not as a request to close.
    ~AssistantViewer() override;
    AssistantViewer(const AssistantViewer&) = delete;
    AssistantViewer& operator=(const AssistantViewer&) = delete;

    bool showContents(const QString& helpFile) override;
    bool showIndex(const QString& helpFile) override;
    bool showContext(const QString& helpFile, int context) override;

    // Whether the viewer started last still runs (one that has ended is reaped here).
    bool running();
    qint64 processId() const { return pid_; }
    // Ends the viewer and waits for it. The program itself never does (it is for a request
    // for another collection, and for tests).
    void end();

  private:
    bool send(const QString& helpFile, const QByteArray& commands);
    bool startFor(const QString& helpFile);
    bool write(const QByteArray& commands);
    void closeInput();
    bool waitForEnd(int milliseconds);
    QString collectionPath(const QString& helpFile);
    void discardUserCopy() const;

    FileSystem& files_;
    QString program_;
    // Started with posix_spawn rather than QProcess, which kills a process it still runs
    // when it is destroyed: the viewer has to outlive the program.
    qint64 pid_ = 0;
    int input_ = -1;              // the program's end of the viewer's standard input (a socket)
    QString collection_;          // the collection the running viewer was started with
    bool endedInFailure_ = false; // the last viewer ended by itself with a failure status
};

} // namespace trasvelo
