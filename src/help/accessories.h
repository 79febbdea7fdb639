#pragma once

#include <QString>
#include <QStringList>

namespace trasvelo::accessories {

// A program to start and its arguments, passed as they are, never through a shell. An
// empty program means none was found.
struct Command {
    QString program;
    QStringList arguments;
};

// The common desktop calculators and text editors, in the order they are looked for.
QStringList calculatorNames();
QStringList editorNames();

// The program a variable names when it is set (and only that one), else the first of
// `names` found on the PATH. A name with a slash is a path. "" when none is found.
QString findProgram(const QString& variable, const QStringList& names);

// The calculator: TRASVELO_CALCULADORA, else the first common calculator on the PATH.
Command calculatorCommand();

// The text editor for `file` (one argument, spaces and all): TRASVELO_EDITOR, else the
// user's default application for plain text when the desktop names one, else the first
// common editor on the PATH.
Command editorCommand(const QString& file);

// The desktop's default application for plain text ("xdg-mime query default text/plain"),
// as the command that opens `file`; an empty program when the desktop names none.
Command desktopTextEditor(const QString& file);

// The command line of a desktop entry's Exec value for one file: the quoting of desktop
// entries undone, %f %F %u %U replaced by the file (appended when the entry has none),
// the other field codes dropped.
QStringList execArguments(const QString& exec, const QString& file);

// The Exec value of the [Desktop Entry] group of a desktop file, escapes undone.
QString desktopEntryExec(const QString& desktopFile);

// The About box: product name, version, description and legal notice, with carriage
// returns as line breaks.
QString aboutText();
QString legalNotice();

} // namespace trasvelo::accessories
