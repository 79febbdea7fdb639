#pragma once

#include <QString>
#include <QStringList>

namespace trasvelo {

// Plays the program's wave files. stop() ends whatever is still playing; play() starts a
// file and returns at once. A missing or broken file, or no audio device, is silence.
// prepare() readies what playing the files needs, before the first of them is asked for,
// so that it starts as soon as it is; it plays nothing. ready() tells whether a file's
// sound has been read and would start at once.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual void stop() = 0;
    virtual void play(const QString& path) = 0;
    virtual void prepare(const QStringList& paths) { Q_UNUSED(paths) }
    virtual bool ready(const QString& path) const {
        Q_UNUSED(path)
        return false;
    }
};

// Uniform numbers in [0, 1), reseeded from the time of day before each question drawn.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void reseedFromTimeOfDay() = 0;
    virtual double next() = 0;
};

// Answers whether another copy of the program is already running. A copy that asks and
// hears "no" becomes the running copy until it ends.
class InstanceGuard {
  public:
    virtual ~InstanceGuard() = default;
    virtual bool anotherInstanceRunning() = 0;
};

// Ends the program at once. The real one never returns; the one in tests records the end,
// so every caller returns straight after asking for it.
class ProgramEnder {
  public:
    virtual ~ProgramEnder() = default;
    virtual void endProgram() = 0;
};

// Starts another program from a program file and its arguments, without a shell, and
// without waiting for it. Returns 0 or the error number of the failure (53 when the
// program file is not found). The size of the started program's window (maximized or not)
// is that program's and the desktop's: no common calculator or editor takes a request for
// it on its command line, so none is passed.
class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    virtual int start(const QString& program, const QStringList& arguments) = 0;
};

} // namespace trasvelo

namespace trasvelo {

class Prompter;
class FileSystem;
class Printer;
class FileMaintenance;
class RemovableDrives;
class HelpViewer;

// The services handed to the windows at construction.
struct Services {
    Prompter& prompter;
    SoundPlayer& sound;
    RandomSource& random;
    ProgramEnder& ender;
    FileSystem& files;
    ProgramStarter& starter;
    HelpViewer& help;
    Printer& printer;
    FileMaintenance& fileMaintenance;
    RemovableDrives& drives;
};

} // namespace trasvelo
