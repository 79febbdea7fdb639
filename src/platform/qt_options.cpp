#include "platform/qt_options.h"

#include <QCommandLineParser>

namespace trasvelo {
namespace {

// The options QApplication takes for itself and removes before the program sees its
// arguments: they are let through here, with their values, and never taken for files. On
// X11 Qt also takes -title and -icon for -qwindowtitle and -qwindowicon; -dialogs and
// -fontengine are Windows' own, let through all the same.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption QtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"dialogs", true},
    {"fontengine", true},
    {"reverse", false},
    {"widgetcount", false},
    {"sync", false},
    {"nograb", false},
    {"dograb", false},
    {"testability", false},
};

} // namespace

void addQtOptions(QCommandLineParser& parser) {
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue)
            option.setValueName(QStringLiteral("valor"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace trasvelo
