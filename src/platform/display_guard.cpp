/*
 * Holds back Qt's messages while the application object is being built, and turns a fatal one into
 * a single line on the standard error and exit status 1. The constructor installs holdOrEnd, which
 * collects messages in a list; release puts the former handler back and replays them in order. The
 * handler, program name and list are globals, so only one guard may be active at a time.
 */
#include "platform/display_guard.h"

#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

namespace trasvelo {
namespace {

// Only the pointers are copied, not the characters behind them, so they have to stay valid until
// release replays the message.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category; // Qt's categories are named by strings that live as long as Qt
    QString text;
};

QtMessageHandler previousHandler = nullptr;
const char* programName = "trasvelo"; // as the line said begins
// Global because a Qt message handler is a plain function with no object passed to it; null while
// no guard is holding.
QList<HeldMessage>* heldMessages = nullptr;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (heldMessages)
            heldMessages->append(
                {type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // The cause is in the warnings that came before the fatal message, so they are searched for
    // Qt's English wording. They are not printed themselves.
    DisplayFindings found;
    if (heldMessages) {
        for (const HeldMessage& m : std::as_const(*heldMessages)) {
            found.connectionRefused =
                found.connectionRefused ||
                m.text.contains(QLatin1String("could not connect to display"));
            // Qt's plugin loader says so when it looks for the Wayland plugin and finds none.
            found.waylandPluginMissing =
                found.waylandPluginMissing ||
                m.text.startsWith(QLatin1String("Could not find the Qt platform plugin \"wayland"));
        }
    }
    const QString line = noDisplayText(qEnvironmentVariable("DISPLAY"),
                                       qEnvironmentVariable("WAYLAND_DISPLAY"), found, text);
    std::fprintf(stderr, "%s: %s\n", programName, line.toLocal8Bit().constData());
    // _exit flushes no stdio buffers and runs no destructors, so the line is pushed out first.
    // Returning instead would let Qt abort the process.
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

// The order of the tests matters: with DISPLAY ":0", WAYLAND_DISPLAY "wayland-0" and both findings
// true, the missing plugin is named and not the refused connection. An unset variable arrives as
// an empty string.
QString noDisplayText(const QString& display, const QString& waylandDisplay,
                      const DisplayFindings& found, const QString& qtMessage) {
    if (display.isEmpty() && waylandDisplay.isEmpty())
        return QStringLiteral("no hay pantalla gráfica (ni DISPLAY ni WAYLAND_DISPLAY tienen "
                              "valor): la ventana del programa solo se abre en un escritorio.");
    // A Wayland session whose X server (Xwayland), if any, Qt could not use either: what is
    // missing is the plugin, not the display.
    if (!waylandDisplay.isEmpty() && found.waylandPluginMissing)
        return QStringLiteral("no se puede abrir la ventana en la sesión Wayland (%1): falta el "
                              "complemento de Wayland de Qt, que trae el paquete qt6-wayland "
                              "(instálelo con «sudo apt install qt6-wayland»).")
            .arg(waylandDisplay);
    if (found.connectionRefused)
        return QStringLiteral("no hay pantalla gráfica: la pantalla %1 no responde.")
            .arg(display.isEmpty() ? waylandDisplay : display);
    // Only the first line of Qt's message is kept, so "A\nB" ends the sentence with "A".
    return QStringLiteral("no se puede abrir la ventana en la pantalla gráfica: %1")
        .arg(qtMessage.section(QLatin1Char('\n'), 0, 0).trimmed());
}

DisplayGuard::DisplayGuard(const char* program) {
    programName = program;
    heldMessages = new QList<HeldMessage>;
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

DisplayGuard::~DisplayGuard() {
    release();
}

// Does its work once; the destructor's call after an explicit release returns at the test of
// held_.
void DisplayGuard::release() {
    if (!held_)
        return;
    held_ = false;
    // The former handler has to be back before the replay: qt_message_output passes each message
    // to the handler in force, and holdOrEnd would drop them now that the list pointer is null.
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
