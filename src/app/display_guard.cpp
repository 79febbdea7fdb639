/*
 * Puts its own message handler in Qt's place while a DisplayGuard holds: ordinary messages are
 * queued, and a fatal one ends the process with a Spanish line. The handler is a plain function,
 * so the queue and the previous handler are shared at file level, and only one guard may hold at a
 * time.
 */
#include "app/display_guard.h"

#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

namespace trasvelo {
namespace {

// QMessageLogContext cannot be copied, so its fields are kept one by one. Only the text is owned;
// the pointers must stay valid until release.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category; // Qt's categories are named by strings that live as long as Qt
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage>* heldMessages = nullptr;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (heldMessages)
            heldMessages->append(
                {type, context.file, context.line, context.function, context.category, text});
        return;
    }
    bool refused = false;
    if (heldMessages) {
        // The refusal arrives as an ordinary message before the fatal one, so its sign is looked
        // for among those held.
        for (const HeldMessage& m : std::as_const(*heldMessages))
            refused = refused || m.text.contains(QLatin1String("could not connect to display"));
    }
    const QString line = noDisplayText(qEnvironmentVariable("DISPLAY"),
                                       qEnvironmentVariable("WAYLAND_DISPLAY"), refused, text);
    std::fprintf(stderr, "trasvelo: %s\n", line.toLocal8Bit().constData());
    // _exit skips the usual flushing and the destructors.
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

// The causes are tried from the surest to the vaguest. With both variables set, a refusal names
// DISPLAY; any other cause shows just the first line of Qt's message.
QString noDisplayText(const QString& display, const QString& waylandDisplay, bool connectionRefused,
                      const QString& qtMessage) {
    if (display.isEmpty() && waylandDisplay.isEmpty())
        return QStringLiteral("no hay pantalla gráfica (ni DISPLAY ni WAYLAND_DISPLAY tienen "
                              "valor): la ventana del programa solo se abre en un escritorio.");
    if (connectionRefused)
        return QStringLiteral("no hay pantalla gráfica: la pantalla %1 no responde.")
            .arg(display.isEmpty() ? waylandDisplay : display);
    return QStringLiteral("no se puede abrir la ventana en la pantalla gráfica: %1")
        .arg(qtMessage.section(QLatin1Char('\n'), 0, 0).trimmed());
}

DisplayGuard::DisplayGuard() {
    // Made before the handler goes in, so that the first message already finds its list.
    heldMessages = new QList<HeldMessage>;
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

DisplayGuard::~DisplayGuard() {
    release();
}

void DisplayGuard::release() {
    if (!held_)
        return;
    held_ = false;
    // Must come before the replay, or the messages would return to holdOrEnd and be lost, as
    // heldMessages is null by then.
    qInstallMessageHandler(previousHandler);
    QList<HeldMessage>* held = heldMessages;
    heldMessages = nullptr;
    for (const HeldMessage& m : std::as_const(*held)) {
        const QMessageLogContext context(m.file, m.line, m.function, m.category);
        qt_message_output(m.type, context, m.text);
    }
    delete held;
}

} // namespace trasvelo
