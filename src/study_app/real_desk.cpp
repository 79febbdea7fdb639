/*
 * Carries out the desk's services on the running system: starting programs, choosing a file,
 * drawing seeds and reading clocks. The launchers answer with an empty text on success and with
 * the reason otherwise.
 */
#include "study_app/real_desk.h"

#include "platform/program_start.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QProcess>

#include <random>

namespace trasvelo::estudio {

bool BesideLauncher::trasveloRuns() {
    // The qualified name is needed: a bare trasveloRuns() would find this method and call itself
    // without end.
    return trasvelo::trasveloRuns();
}

QString BesideLauncher::startTrasvelo(const QStringList& arguments) {
    return trasvelo::startTrasvelo(arguments);
}

QString BesideLauncher::startCompanion(const QStringList& arguments) {
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/trasvelo-temario");
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return QStringLiteral("no se ha podido abrir trasvelo-temario (%1): %2")
            .arg(program, process.errorString());
    return {};
}

QString FileDialogChooser::chooseBank(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Importar un banco de preguntas"), folder,
        QStringLiteral("Bancos de preguntas (*.gift *.txt *.xml *.csv);;Todos los archivos (*)"));
}

quint64 DeviceSeeds::newSeed() {
    std::random_device device;
    // Both ends are included, so a seed has nine digits at most.
    return std::uniform_int_distribution<quint64>(0, 999'999'999)(device);
}

StudyClock::StudyClock(double factor) : factor_(factor), start_(real_.steadyMs()) {}

qint64 StudyClock::steadyMs() {
    const qint64 now = real_.steadyMs();
    // With factor 10, a start at 5000 and a reading of 5600, the answer is 5000 + 600 * 10 =
    // 11000.
    return factor_ == 1 ? now : start_ + qint64(double(now - start_) * factor_);
}

double clockFactorFromEnvironment() {
    bool ok = false;
    const double f = qEnvironmentVariable("TRASVELO_RELOJ_ACELERADO").toDouble(&ok);
    return ok && f >= 1 && f <= 1000 ? f : 1;
}

} // namespace trasvelo::estudio
