#pragma once

#include "journal/journal_clock.h"
#include "platform/file_maintenance.h"
#include "platform/file_system.h"
#include "platform/help_viewer.h"
#include "platform/posix_file_system.h"
#include "platform/printer.h"
#include "platform/services.h"

#include <QMap>
#include <QStringList>

#include <deque>
#include <functional>

namespace trasvelo::testing {

// Records the end of the program instead of ending the process.
class RecordingEnder : public ProgramEnder {
  public:
    void endProgram() override { ++ends; }
    int ends = 0;
};

// Gives the numbers a test queues, then `fallback`; counts the reseeds.
class FixedRandom : public RandomSource {
  public:
    void reseedFromTimeOfDay() override { ++reseeds; }
    double next() override {
        if (values.empty())
            return fallback;
        const double v = values.front();
        values.pop_front();
        return v;
    }
    // Queues the number that makes the correct answer land at position 1, 2 or 3.
    void queuePosition(int position) { values.push_back((position - 1) / 3.0 + 0.01); }
    std::deque<double> values;
    double fallback = 0.0;
    int reseeds = 0;
};

// Records what would be heard: "stop" and "play <path>"; and, apart, the files it was asked
// to have ready.
class RecordingSound : public SoundPlayer {
  public:
    void stop() override { calls << QStringLiteral("stop"); }
    void play(const QString& path) override { calls << QStringLiteral("play ") + path; }
    void prepare(const QStringList& paths) override { prepared << paths; }
    QStringList calls;
    QList<QStringList> prepared;
};

class AnswerGuard : public InstanceGuard {
  public:
    explicit AnswerGuard(bool another = false) : another(another) {}
    bool anotherInstanceRunning() override {
        ++asked;
        return another;
    }
    bool another;
    int asked = 0;
};

// Records each start as "program|argument|...", and returns `result`; with `real` set, it
// hands the start on to that starter and returns what it returns.
class RecordingStarter : public ProgramStarter {
  public:
    int start(const QString& program, const QStringList& arguments) override {
        started << (QStringList{program} + arguments).join(QLatin1Char('|'));
        return real ? real->start(program, arguments) : result;
    }
    QStringList started;
    int result = 0;
    ProgramStarter* real = nullptr;
};

// Records each help request as "contents <file>", "index <file>" or "context <file> <n>",
// with the main window's help context at that moment when `contextNow` is set. `started`
// false plays a viewer that cannot be started.
class RecordingHelp : public HelpViewer {
  public:
    bool showContents(const QString& helpFile) override {
        return record(QStringLiteral("contents ") + helpFile);
    }
    bool showIndex(const QString& helpFile) override {
        return record(QStringLiteral("index ") + helpFile);
    }
    bool showContext(const QString& helpFile, int context) override {
        return record(QStringLiteral("context %1 %2").arg(helpFile).arg(context));
    }
    QStringList requests;
    QList<int> contextsDuring; // the window's help context at each request
    std::function<int()> contextNow;
    bool started = true;

  private:
    bool record(const QString& request) {
        requests << request;
        contextsDuring << (contextNow ? contextNow() : 0);
        return started;
    }
};

// The real file system with failures a test can inject: the platform's failures that
// cannot be produced here (a full disk, a device gone, too many files).
class FaultyFileSystem : public FileSystem {
  public:
    bool exists(const QString& path) override {
        ++existsCalls;
        return real.exists(path);
    }
    QStringList listFiles(const QString& folder) override {
        ++listCalls;
        return real.listFiles(folder);
    }
    int openRandom(const QString& path, std::unique_ptr<OpenFile>& out) override;

    int openError = 0;  // every open fails with this number while set
    int writeError = 0; // every write fails with this number while set
    int readError = 0;  // every read fails with this number while set
    // While set, every file opens for reading only, as the real file system opens a file
    // that may be read but not written (a read-only attribute, a protected disk): reads
    // work and each write fails as one on such a file does.
    bool readOnly = false;
    int opens = 0;
    int openNow = 0; // files open at this moment
    int maxOpenAtOnce = 0;
    int existsCalls = 0;
    int listCalls = 0;
    int writes = 0;
    PosixFileSystem real;
};

// The printer of the tests: records every call and hands the document on to a real
// printer (a PDF file), unless a failure is injected.
class FaultyPrinter : public Printer {
  public:
    explicit FaultyPrinter(Printer& real) : real_(real) {}
    bool printItem(const QString& text) override {
        calls << QStringLiteral("item");
        items << text;
        if (failAtItem > 0 && items.size() >= failAtItem)
            return false;
        return real_.printItem(text);
    }
    bool EndDoc() override {
        calls << QStringLiteral("EndDoc");
        // The end fails once and only reports it: the document stays with the real printer,
        // and a later EndDoc hands it on. Only a failure path that kills it first prints
        // nothing.
        if (failEndDoc) {
            failEndDoc = false;
            return false;
        }
        return real_.EndDoc();
    }
    void KillDoc() override {
        calls << QStringLiteral("KillDoc");
        real_.KillDoc();
    }
    QStringList items;  // every item asked for, also a failed one
    QStringList calls;  // "item", "EndDoc", "KillDoc" in order
    int failAtItem = 0; // this item (from 1) and every later one fail
    // The next EndDoc fails.
    bool failEndDoc = false;

  private:
    Printer& real_;
};

// The real copying and deleting, whose flush of a medium's folder fails with
// `folderFlushError` (an errno value) while it is set, as it does when the medium is pulled
// out at that moment.
class FolderFlushFault : public PosixFileMaintenance {
  public:
    int folderFlushError = 0;

  protected:
    int fsyncFolder(int folder) override {
        return folderFlushError ? folderFlushError : PosixFileMaintenance::fsyncFolder(folder);
    }
};

// The real copying and deleting with failures a test can inject before they run: a full
// disk, a medium that is gone, a file that may not be written.
class FaultyFileMaintenance : public FileMaintenance {
  public:
    int copyFile(const QString& source, const QString& destination) override {
        copies << destination;
        if (onCopy)
            onCopy(int(copies.size()));
        if (const int e = copyErrorAt.value(int(copies.size()), 0))
            return e;
        return real.copyFile(source, destination);
    }
    int removeFile(const QString& path) override {
        removals << path;
        return removeError ? removeError : real.removeFile(path);
    }
    QStringList copies;              // destinations asked for, in order
    QMap<int, int> copyErrorAt;      // copy number (from 1) -> the error number it fails with
    std::function<void(int)> onCopy; // runs at the start of copy n (from 1)
    QStringList removals;
    int removeError = 0;
    FolderFlushFault real;
};

// The journal's clocks, set and moved on by a test: the time of day in UTC with a fixed
// local offset, and the steady clock moving with it.
class FakeJournalClock : public JournalClock {
  public:
    FakeJournalClock(qint64 utcMs, int offsetMinutes) : now(utcMs), offset(offsetMinutes) {}
    qint64 utcMs() override { return now; }
    int utcOffsetMinutes(qint64) override { return offset; }
    qint64 steadyMs() override { return now; }
    void advance(qint64 ms) { now += ms; }
    qint64 now;
    int offset;
};

} // namespace trasvelo::testing
