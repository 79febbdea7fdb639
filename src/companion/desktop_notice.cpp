#include "companion/desktop_notice.h"

#include "companion/command_line.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <unistd.h>

namespace trasvelo::temario {

namespace {

// A notification service that does not answer by then is taken for none.
constexpr int NotifyTimeoutMs = 3000;

} // namespace

bool withoutTerminal() {
    return ::isatty(STDOUT_FILENO) == 0 && ::isatty(STDERR_FILENO) == 0;
}

void notifyDesktop(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The application's name, no notification to replace, the launcher's icon, the texts,
    // no actions, no hints, and the service's own time on screen.
    call << QStringLiteral("Trasvelo") << 0u << QStringLiteral("trasvelo") << summary << body
         << QStringList() << QVariantMap() << -1;
    bus.call(call, QDBus::Block, NotifyTimeoutMs);
}

RecordedOutput::RecordedOutput(QIODevice& to) : to_(to) {
    open(QIODevice::WriteOnly);
}

QStringList RecordedOutput::lines() const {
    QStringList out = QString::fromUtf8(recorded_).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString prefix = Program + QStringLiteral(": ");
    for (QString& line : out)
        if (line.startsWith(prefix))
            line.remove(0, prefix.size());
    return out;
}

qint64 RecordedOutput::writeData(const char* data, qint64 length) {
    recorded_.append(data, length);
    return to_.write(data, length);
}

} // namespace trasvelo::temario
