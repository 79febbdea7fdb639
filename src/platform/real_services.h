#pragma once

#include "platform/services.h"

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace trasvelo {

// Mersenne Twister reseeded from the seconds since midnight, with their fraction.
class TimeSeededRandom : public RandomSource {
  public:
    void reseedFromTimeOfDay() override;
    double next() override;

  private:
    std::mt19937_64 engine_{0};
};

// A lock file held for the life of the process. A lock left by a crashed copy is stale
// (its process is gone) and is taken over.
class LockFileGuard : public InstanceGuard {
  public:
    explicit LockFileGuard(QString lockPath);
    bool anotherInstanceRunning() override;
    void release();

  private:
    QLockFile lock_;
};

// Where the running copy keeps its lock: the user's runtime folder, else the temp folder.
QString defaultLockPath();
// The lock the program takes: $TRASVELO_LOCK_FILE when it is set (a test's own), else
// defaultLockPath().
QString programLockPath();

// Since when a running copy holds the lock at `lockPath` (its file's time, UTC
// milliseconds), read without taking it; nothing when no copy runs: no lock, or one left by
// a copy that is gone (its process ended, or its number now another program's).
std::optional<qint64> lockHeldSince(const QString& lockPath);

// Ends the process at once, also from inside a modal dialog.
class ProcessEnder : public ProgramEnder {
  public:
    explicit ProcessEnder(std::function<void()> beforeEnd = {});
    [[noreturn]] void endProgram() override;

  private:
    std::function<void()> beforeEnd_;
};

// Starts programs with an argument list, never through a shell.
class ProcessStarter : public ProgramStarter {
  public:
    int start(const QString& program, const QStringList& arguments) override;
};

} // namespace trasvelo
