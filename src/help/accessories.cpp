/*
 * Chooses which installed calculator or text editor to launch, and composes the About text. An
 * editor is sought in three steps: the environment variable, the desktop's default entry, then a
 * fixed list tried in order. A desktop entry passes through two decodings, first the string
 * escapes of the file's value, then the quoting and field codes of its command line. The
 * asynchronous search asks xdg-mime in a child process and ends once, on its exit, its failure to
 * start or the timeout, whichever comes first, before handing the command to the caller's
 * callback.
 */
#include "help/accessories.h"

#include "resources/catalogue.h"
#include "resources/version.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

namespace trasvelo::accessories {

QStringList calculatorNames() {
    return {QStringLiteral("gnome-calculator"),
            QStringLiteral("kcalc"),
            QStringLiteral("qalculate-qt"),
            QStringLiteral("qalculate-gtk"),
            QStringLiteral("galculator"),
            QStringLiteral("mate-calc"),
            QStringLiteral("xfce4-calculator"),
            QStringLiteral("speedcrunch"),
            QStringLiteral("xcalc")};
}

QStringList editorNames() {
    return {QStringLiteral("gnome-text-editor"),
            QStringLiteral("gedit"),
            QStringLiteral("kate"),
            QStringLiteral("kwrite"),
            QStringLiteral("mousepad"),
            QStringLiteral("pluma"),
            QStringLiteral("xed"),
            QStringLiteral("featherpad"),
            QStringLiteral("leafpad"),
            QStringLiteral("geany")};
}

namespace {

// A name with a slash never falls back to the PATH: it is checked as a path, a relative one
// against the current directory, and comes back absolute. "" means nothing executable was found.
QString resolve(const QString& name) {
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

} // namespace

QString findProgram(const QString& variable, const QStringList& names) {
    const QString named = qEnvironmentVariable(variable.toLatin1().constData());
    // A variable that is set settles the matter even when its program cannot be found: the result
    // is then "" and the list is not tried.
    if (!named.isEmpty())
        return resolve(named);
    for (const QString& name : names) {
        const QString found = resolve(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

Command calculatorCommand() {
    return {findProgram(QStringLiteral("TRASVELO_CALCULADORA"), calculatorNames()), {}};
}

Command editorCommand(const QString& file, const QString& desktopDefault) {
    // The empty list leaves only the variable's program. When that is not found the arguments
    // still hold the file, so a caller must test the program, not the arguments.
    if (!qEnvironmentVariableIsEmpty("TRASVELO_EDITOR"))
        return {findProgram(QStringLiteral("TRASVELO_EDITOR"), {}), {file}};
    if (!desktopDefault.isEmpty()) {
        Command desktop = desktopEntryCommand(desktopDefault, file);
        if (!desktop.program.isEmpty())
            return desktop;
    }
    return {findProgram(QString(), editorNames()), {file}};
}

Command desktopEntryCommand(const QString& id, const QString& file) {
    // The id is looked up as a relative path under the applications folders, so one with a slash
    // could name a file in another folder.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return {};
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (entry.isEmpty())
        return {};
    // A terminal program started without a terminal shows nothing at all: the next editor
    // of the list is taken instead.
    if (desktopEntryValue(entry, QStringLiteral("Terminal")) == QStringLiteral("true"))
        return {};
    // The escapes of the value go first, then the quoting. In the file "\\$x" (quotes included)
    // becomes "\$x" after the first step and the argument $x after the second.
    QStringList args = execArguments(desktopEntryValue(entry, QStringLiteral("Exec")), file);
    if (args.isEmpty())
        return {};
    const QString program = resolve(args.takeFirst());
    if (program.isEmpty())
        return {};
    return {program, args};
}

EditorFinder::EditorFinder(int timeoutMs) {
    timer_.setSingleShot(true);
    timer_.setInterval(timeoutMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { finish(false); });
}

EditorFinder::~EditorFinder() {
    if (query_) {
        // Disconnected before the kill, so that the end of the process cannot call finish() on an
        // object being destroyed. The callback of an unfinished search is never run.
        query_->disconnect();
        query_->kill();
        query_->waitForFinished(1000);
        delete query_;
    }
}

bool EditorFinder::find(const QString& file, std::function<void(const Command&)> found) {
    if (query_)
        return false;
    const QString xdgMime = qEnvironmentVariableIsEmpty("TRASVELO_EDITOR")
                                ? QStandardPaths::findExecutable(QStringLiteral("xdg-mime"))
                                : QString();
    if (xdgMime.isEmpty()) {
        // Here the callback runs before find() returns, so a caller must have its state ready
        // before calling.
        found(editorCommand(file));
        return true;
    }
    file_ = file;
    found_ = std::move(found);
    query_ = new QProcess;
    query_->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(query_, &QProcess::finished, query_, [this] { finish(true); });
    QObject::connect(query_, &QProcess::errorOccurred, query_, [this](QProcess::ProcessError e) {
        // Only a failed start is handled here, since no finished signal follows it. After a crash
        // finished does come, and finish() sees the abnormal exit status.
        if (e == QProcess::FailedToStart)
            finish(false);
    });
    // Started before the process, so that a failure reported from within start() finds the timer
    // running and stops it.
    timer_.start();
    query_->start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                            QStringLiteral("text/plain")});
    return true;
}

void EditorFinder::finish(bool answered) {
    if (!query_)
        return;
    timer_.stop();
    // Clearing the member first makes this the only ending of the search: a later call finds null
    // and returns.
    QProcess* query = std::exchange(query_, nullptr);
    query->disconnect();
    QString id;
    if (answered && query->exitStatus() == QProcess::NormalExit && query->exitCode() == 0)
        id = QString::fromUtf8(query->readAllStandardOutput()).trimmed();
    if (query->state() != QProcess::NotRunning) {
        // No answer in time: the desktop names no editor.
        query->kill();
        query->waitForFinished(1000);
    }
    // finish() can be running inside one of this process's own signals, so it is deleted later
    // from the event loop, not here.
    query->deleteLater();
    // The search is over before the editor starts: the handler may search again from here.
    const std::function<void(const Command&)> found = std::exchange(found_, {});
    // The command is built before the callback runs, so a new search begun there may replace file_
    // without affecting it. With an empty id the editor list decides.
    found(editorCommand(file_, id));
}

QStringList execArguments(const QString& exec, const QString& file) {
    // Split by the quoting rules of desktop entries: arguments are separated by spaces; a
    // double-quoted argument keeps its spaces, and \" \` \$ \\ inside it stand for the
    // character itself.
    QStringList words;
    QString word;
    // Kept apart from the word's text so that a quoted empty string "" still counts as an
    // argument.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // Inside quotes a backslash gives the next character, whichever it is; as the very
            // last character it stays as itself.
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;

    // Field codes: the file takes the place of the first file or URL code; a word that is
    // only another code goes; %% is a percent sign.
    QStringList out;
    bool filePlaced = false;
    for (const QString& w : std::as_const(words)) {
        static const QStringList fileCodes = {QStringLiteral("%f"), QStringLiteral("%F"),
                                              QStringLiteral("%u"), QStringLiteral("%U")};
        if (fileCodes.contains(w)) {
            if (!filePlaced)
                out << file;
            filePlaced = true;
            continue;
        }
        // Dropped whole, as an empty word would reach the program as an empty argument. The word
        // %% is not a code and goes on to become %.
        if (w.size() == 2 && w[0] == QLatin1Char('%') && w[1] != QLatin1Char('%'))
            continue;
        QString plain;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w[i] == QLatin1Char('%') && i + 1 < w.size()) {
                if (w[i + 1] == QLatin1Char('%'))
                    plain += QLatin1Char('%');
                ++i; // any other code inside a word is dropped
            } else {
                plain += w[i];
            }
        }
        out << plain;
    }
    // An empty command line stays empty: with the file appended, desktopEntryCommand would take
    // the file for the program.
    if (!out.isEmpty() && !filePlaced)
        out << file;
    return out;
}

QString desktopEntryValue(const QString& desktopFile, const QString& key) {
    QFile f(desktopFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other heading ends the group, so the Exec of a [Desktop Action ...] group is not
            // mistaken for the entry's own.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(key))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The prefix test also lets longer keys through; comparing the whole name rejects them, as
        // with Name[es] when Name is sought. Spaces before the equals sign are allowed.
        if (eq < 0 || line.left(eq).trimmed() != key)
            continue;
        // The string escapes of desktop entries: \s \n \t \r \\ (the quoting of the
        // command line is undone later).
        const QString value = line.mid(eq + 1).trimmed();
        QString out;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
                const QChar n = value[i + 1];
                if (n == QLatin1Char('s')) {
                    out += QLatin1Char(' ');
                    ++i;
                    continue;
                }
                if (n == QLatin1Char('n') || n == QLatin1Char('t') || n == QLatin1Char('r')) {
                    out += n == QLatin1Char('n')   ? QLatin1Char('\n')
                           : n == QLatin1Char('t') ? QLatin1Char('\t')
                                                   : QLatin1Char('\r');
                    ++i;
                    continue;
                }
                if (n == QLatin1Char('\\')) {
                    out += QLatin1Char('\\');
                    ++i;
                    continue;
                }
            }
            // A backslash before any other character is kept, so \" reaches execArguments intact
            // and is undone there.
            out += value[i];
        }
        return out;
    }
    return {};
}

QString legalNotice() {
    return QStringLiteral(
        "Copyright © 2026 los autores de Trasvelo.\r"
        "Este programa es software libre: puede redistribuirlo y modificarlo según los "
        "términos de la Licencia Pública General de GNU, versión 3 o (a su elección) "
        "cualquier versión posterior (GPL-3.0-or-later). Se distribuye SIN NINGUNA "
        "GARANTÍA. Vea el archivo LICENSE.");
}

QString aboutText() {
    return QStringLiteral("TRASVELO") + QLatin1Char(' ') + msg(39) + QLatin1Char(' ') +
           version::text() + QLatin1Char('\r') +
           QStringLiteral("Programa de estudio tipo exámenes.") + QStringLiteral("\r\r") +
           legalNotice();
}

} // namespace trasvelo::accessories
