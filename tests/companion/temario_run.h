// Runs the real trasvelo-temario executable.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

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
// `maxFileSize`, when given, is the most bytes the run may write to any file; `variables`
// ("NAME=value") are set in its environment.
TemarioRun runTemario(const QStringList& arguments, const QString& workingFolder = {},
                      Output output = Output::Captured, qint64 maxFileSize = -1,
                      const QStringList& variables = {});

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

// Runs trasvelo-temario with arguments given as bytes, each passed as it is (a file name
// that is not UTF-8, which Qt's own way of starting a program would change), in
// `workingFolder`; waits for its end. `err` keeps every byte of the standard error
// (platform/native_names.h).
TemarioRun runTemarioWithBytes(const QList<QByteArray>& arguments, const QString& workingFolder);

// A row of imports with --añadir, one after another, run by a shell started now and left
// running beside the test: each file of `inputs` (paths) into the topic `topic` of `folder`.
std::unique_ptr<QProcess> startImportRow(const QStringList& inputs, const QString& topic,
                                         const QString& folder);

// What one import of such a row did.
struct ImportOutcome {
    int code = -1;
    QString report; // its standard output: "Tema.pre: 1 pregunta importada; tiene 3 preguntas"
};

// Waits for the row to end and gives what each import did, in order; empty when the row did
// not end within two minutes.
QList<ImportOutcome> importRowOutcomes(QProcess& row);

// The question texts of a topic file, without their padding, in record order.
QStringList storedQuestionTexts(const QString& path);

} // namespace trasvelo::testing
