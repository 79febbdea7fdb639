#pragma once

#include "journal/journal_clock.h"
#include "platform/help_viewer.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace trasvelo::estudio {

// What the study window asks of the desktop, each through a small interface that a test
// scripts: starting the two other programs, the file dialog, a new seed, the clocks and the
// help viewer.

// Trasvelo and trasvelo-temario, beside this program.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // Whether a copy of Trasvelo runs now for this user.
    virtual bool trasveloRuns() = 0;
    // Starts Trasvelo with these arguments; "" or why it could not be started, in Spanish.
    virtual QString startTrasvelo(const QStringList& arguments) = 0;
    // Starts trasvelo-temario with these arguments, without waiting; "" or why not.
    virtual QString startCompanion(const QStringList& arguments) = 0;
};

// The file dialog that chooses a bank to import.
class BankChooser {
  public:
    virtual ~BankChooser() = default;
    // A file chosen, starting in `folder`; "" when the user chose none.
    virtual QString chooseBank(QWidget* parent, const QString& folder) = 0;
};

// The seed of a new mock exam's draw.
class SeedSource {
  public:
    virtual ~SeedSource() = default;
    virtual quint64 newSeed() = 0;
};

struct DeskServices {
    ProgramLauncher& programs;
    BankChooser& files;
    SeedSource& seeds;
    JournalClock& clock; // the time of day and the exam's steady clock
    HelpViewer& help;
};

} // namespace trasvelo::estudio
