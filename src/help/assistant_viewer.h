#pragma once

#include "platform/help_viewer.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace trasvelo {

class FileSystem;

// What the program sends to Qt Assistant's remote control for each request, one command a
// line. The help's own identifiers are the program's context numbers.
namespace assistant {
inline constexpr char kContentsPage[] = "qthelp://es.trasvelo.ayuda/ayuda/index.html";
QByteArray contentsCommands();
QByteArray indexCommands();
QByteArray contextCommands(int context);
// Where Assistant is: Qt's own tools folder, else the PATH; "" when it is nowhere.
QString program();
} // namespace assistant

// Qt Assistant as the program's help viewer: one process per run, started on the first
// request with the help collection and its remote control, and sent each request on its
// standard input. When the user has closed it, the next request starts it again. The
// collection is looked up in its folder whatever the letter case of its name. Assistant
// keeps its own settings in a per-user copy of the collection (the collection names its
// cache folder), so a read-only program folder is no obstacle.
class AssistantViewer : public HelpViewer {
  public:
    explicit AssistantViewer(FileSystem& files, QString program = assistant::program());
    // Ends the viewer, when it still runs.
    ~AssistantViewer() override;

    bool showContents(const QString& helpFile) override;
    bool showIndex(const QString& helpFile) override;
    bool showContext(const QString& helpFile, int context) override;

    bool running() const { return process_.state() == QProcess::Running; }
    qint64 processId() const { return process_.processId(); }
    // Ends the viewer and waits for it.
    void end();

  private:
    bool send(const QString& helpFile, const QByteArray& commands);
    bool startFor(const QString& helpFile);
    QString collectionPath(const QString& helpFile);

    FileSystem& files_;
    QString program_;
    QProcess process_;
    QString collection_; // the collection the running viewer was started with
};

} // namespace trasvelo
