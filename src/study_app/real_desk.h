#pragma once

#include "study_app/desk_services.h"

namespace trasvelo::estudio {

// The real desktop: the programs beside this one, Qt's file dialog, the system's random
// device and clocks.

class BesideLauncher : public ProgramLauncher {
  public:
    bool trasveloRuns() override;
    QString startTrasvelo(const QStringList& arguments) override;
    QString startCompanion(const QStringList& arguments) override;
};

class FileDialogChooser : public BankChooser {
  public:
    QString chooseBank(QWidget* parent, const QString& folder) override;
};

// A seed below 10^9 from the system's random device, short enough to type, as simulacro
// draws one.
class DeviceSeeds : public SeedSource {
  public:
    quint64 newSeed() override;
};

// The system's clocks, the steady one running `factor` times faster (TRASVELO_RELOJ_ACELERADO,
// for a test's short exam; 1 otherwise).
class StudyClock : public JournalClock {
  public:
    explicit StudyClock(double factor = 1);
    qint64 utcMs() override { return real_.utcMs(); }
    int utcOffsetMinutes(qint64 utcMs) override { return real_.utcOffsetMinutes(utcMs); }
    qint64 steadyMs() override;

  private:
    SystemJournalClock real_;
    double factor_;
    qint64 start_;
};

// The factor TRASVELO_RELOJ_ACELERADO asks for: a number from 1 to 1000, else 1.
double clockFactorFromEnvironment();

} // namespace trasvelo::estudio
