#pragma once

#include "banks/problem_list.h"
#include "banks/question_bank.h"

#include <QCommandLineParser>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace trasvelo::temario {

// What the command line parsing and the help of every command of trasvelo-temario share.

// Exit codes of trasvelo-temario.
constexpr int ExitOk = 0;      // done; every file checked is sound
constexpr int ExitRefused = 1; // a problem found, an import refused, a file unreadable
constexpr int ExitUsage = 2;   // a wrong command line

// The program's name, as messages and help begin.
extern const QString Program;

// What a command is run with: the whole command line (the program's name first, then the
// command), the standard output and error, and the program folder. The folder is found,
// and an installed program's folder of the user made and filled, only when a command asks
// for it, so a command that needs no topic folder (or a help) never touches it.
struct CommandRun {
    const QStringList& arguments;
    QIODevice& out;
    QIODevice& err;
    const std::function<QString()>& programFolder;
};

void write(QIODevice& to, const QString& text);

// "trasvelo-temario: text" and a line end, on `err`.
void fail(QIODevice& err, const QString& text);

// An option carries its own help: its names, its value's name and its text (a line break
// and six spaces between the lines of a long one), which a command's help lists as
// "  --carpeta DIR" and the text on the line below.

// What the folder of --carpeta holds for a command: its topics, its topics and the study
// journal, or its topics and the teacher's explanations.
enum class FolderHolds { Topics, TopicsAndJournal, TopicsAndExplanations };
// --carpeta DIR: the folder a command works in, the program's when it is not given.
QCommandLineOption folderOption(FolderHolds holds);

// A command's parser with the Spanish help option, and its help: the usage line, what it does,
// and each option with its text, in the order given, -h and --help last. Parse failures and
// --help are handled by `parse`.
class CommandLine {
  public:
    CommandLine(const QString& command, const QString& usage, const QString& description,
                const QList<QCommandLineOption>& options);

    QCommandLineParser parser;

    // Parses the arguments after the command. Returns -1 to go on, or the exit code.
    int parse(const CommandRun& run, int minPositional, int maxPositional);

    // Says on `err` that the command line is wrong, and where its help is. ExitUsage.
    int usageError(QIODevice& err, const QString& text) const;

    // The command's help, in Spanish.
    QString help() const;

  private:
    QString command_;
    QString usage_;
    QString description_;
    QList<QCommandLineOption> options_;
    QCommandLineOption helpOption_{{QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Muestra esta ayuda.")};
};

// Lists the problems (the first banks::ProblemsListed, then how many more, counting the `notKept`
// ones a reader only counted), each after its place.
void listProblems(QIODevice& err, const QList<std::pair<QString, QString>>& problems,
                  int notKept = 0);

// Says what an import or an export says (banks::Note): notices and problems on `err`, what was
// done on `out`.
void sayNotes(QIODevice& out, QIODevice& err, const QList<banks::Note>& notes);

// Reads --separador into `separator` when it is given (',' ';' or '\t'); false after saying
// so when it names no separator.
bool separatorGiven(const QCommandLineParser& parser, const QCommandLineOption& option,
                    QIODevice& err, char& separator);

// Reads --formato into `format` when it is given; false after saying so when it names none.
bool formatGiven(const QCommandLineParser& parser, const QCommandLineOption& option, QIODevice& err,
                 banks::BankFormat& format);

// Reads a whole number option into `value` when it is given; false after saying so when it
// is not a number from `minimum` to `maximum`.
bool numberGiven(const QCommandLineParser& parser, const QCommandLineOption& option, int minimum,
                 int maximum, QIODevice& err, int& value);

// Reads a day option (--fecha, AAAA-MM-DD) into `day` when it is given; "" or the words of the
// usage error when it names no day.
QString dayGiven(const QCommandLineParser& parser, const QCommandLineOption& option, qint64& day);

// The folder of the topics: the one --carpeta names, else the program's, ending in the
// separator. "" after saying so when it is not a folder.
QString topicFolder(const QCommandLineParser& parser, const QCommandLineOption& carpeta,
                    const CommandRun& run);

} // namespace trasvelo::temario
