#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QProcess;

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
// desktop entry `desktopDefault` (the id of the user's default application for plain
// text, "" when the desktop names none) when it is usable, else the first common editor
// on the PATH.
Command editorCommand(const QString& file, const QString& desktopDefault = QString());

// The command that opens `file` with the desktop entry `id` (such as "gedit.desktop", found
// in the applications folders of the desktop); an empty program when there is no such
// entry, when its program is not installed, or when it runs in a terminal
// ("Terminal=true", as vim and nano do): started without one, the user would see nothing.
Command desktopEntryCommand(const QString& id, const QString& file);

// The command line of a desktop entry's Exec value for one file: the quoting of desktop
// entries undone, %f %F %u %U replaced by the file (appended when the entry has none),
// the other field codes dropped.
QStringList execArguments(const QString& exec, const QString& file);

// The value of `key` in the [Desktop Entry] group of a desktop file, string escapes undone;
// "" when it has none.
QString desktopEntryValue(const QString& desktopFile, const QString& key);

// Finds the text editor of editorCommand without blocking the window. The desktop's
// default for plain text is asked of "xdg-mime query default text/plain" as a process of
// its own; its answer is read when it comes, through the event loop, and one that does not
// come within `timeoutMs` counts as no answer.
class EditorFinder {
  public:
    explicit EditorFinder(int timeoutMs = 3000);
    ~EditorFinder();
    EditorFinder(const EditorFinder&) = delete;
    EditorFinder& operator=(const EditorFinder&) = delete;

    // Hands the editor for `file` to `found`: at once when the desktop need not be asked
    // (TRASVELO_EDITOR is set, or xdg-mime is not installed), else once the desktop has
    // answered or failed to. While the desktop is being asked, a new search is not taken
    // and false is returned: the one under way opens the file.
    bool find(const QString& file, std::function<void(const Command&)> found);
    bool searching() const { return query_ != nullptr; }

  private:
    void finish(bool answered);

    QProcess* query_ = nullptr;
    QTimer timer_; // the time the desktop has to answer
    QString file_;
    std::function<void(const Command&)> found_;
};

// The About box: product name, version, description and legal notice, with carriage
// returns as line breaks.
QString aboutText();
QString legalNotice();

} // namespace trasvelo::accessories
