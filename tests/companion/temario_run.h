// Runs the real trasvelo-temario executable.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace trasvelo::testing {

class ProgramFolder;

struct TemarioRun {
    int code = -1;
    QByteArray out;
    QString err;
};

// Where the standard output of a run goes.
enum class Output {
    Captured, // a pipe, read into TemarioRun::out
    DevFull,  // /dev/full: every write fails with a full disk
    Closed,   // no standard output at all (as after ">&-" in a shell)
};

// Runs trasvelo-temario with these arguments in `workingFolder`, and waits for its end.
// `maxFileSize`, when given, is the most bytes the run may write to any file.
TemarioRun runTemario(const QStringList& arguments, const QString& workingFolder = {},
                      Output output = Output::Captured, qint64 maxFileSize = -1);

// The trasvelo-temario executable of the build.
QString temarioExecutable();

// Runs `executable` (a copy of trasvelo-temario placed elsewhere) with these arguments, in
// the test's environment with `variables` ("NAME=value") set, and waits for its end.
TemarioRun runTemarioAt(const QString& executable, const QStringList& arguments,
                        const QStringList& variables);

// The folder of the committed golden topics and their CSV files, with a final '/'.
QString goldenDir();

// What trasvelo-temario says last when it refuses an input.
inline const QString Refused = QStringLiteral("trasvelo-temario: no se ha escrito nada\n");

// A topic record of these four texts, as the topic file holds it.
QByteArray record(const QString& q, const QString& c, const QString& w1, const QString& w2);

// The bytes of a file; "<unreadable>" when it cannot be read.
QByteArray readFile(const QString& path);

// Everything in the folder, hidden files included, so a leftover temporary file shows.
QStringList entries(const ProgramFolder& folder);

} // namespace trasvelo::testing
