// Runs the real trasvelo-temario executable.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace trasvelo::testing {

struct TemarioRun {
    int code = -1;
    QByteArray out;
    QString err;
};

// Runs trasvelo-temario with these arguments in `workingFolder`, and waits for its end.
TemarioRun runTemario(const QStringList& arguments, const QString& workingFolder = {});

// The folder of the committed golden topics and their CSV files, with a final '/'.
QString goldenDir();

} // namespace trasvelo::testing
