#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace trasvelo::temario {

// What a command started from the desktop's launcher says where the user sees it: a desktop
// notification (org.freedesktop.Notifications on the session bus, which every desktop
// serves), since its standard output and error go nowhere anyone reads.

// Whether this run has no terminal to speak to: neither its standard output nor its error
// is one (a launcher's action; a pipe or a file too).
bool withoutTerminal();

// Shows `body` under `summary` as a notification of Trasvelo. Nothing when there is no
// session bus or no notification service on it; never waits more than a few seconds.
void notifyDesktop(const QString& summary, const QString& body);

// An output that goes on to another and keeps what went through it, for a notification to
// say it too.
class RecordedOutput : public QIODevice {
  public:
    explicit RecordedOutput(QIODevice& to);
    // What was written, a line each, without the program's name before a message.
    QStringList lines() const;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

  private:
    QIODevice& to_;
    QByteArray recorded_;
};

} // namespace trasvelo::temario
