// Start-up and topic file benchmarks. Each figure is set against a bare equivalent measured
// in the same run, and printed as a ratio; nothing is asserted.
//
//   bench_foundation            run everything
//   bench_foundation --child X  (internal) start X = program | bare, exit at first paint
#include "bench_support.h"
#include "fakes.h"
#include "harness.h"

#include "topics/modarch.h"
#include "window/frm_pr.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace trasvelo;
using namespace trasvelo::testing;
using Clock = std::chrono::steady_clock;

namespace {

using trasvelo::bench::median;

// Ends the process at the first paint of the watched widget, printing the time to it.
class FirstPaint : public QObject {
  public:
    // Must be built before the widget is shown, or the first paint could pass unseen.
    FirstPaint(QWidget* w, Clock::time_point start) : start_(start) { w->installEventFilter(this); }

  protected:
    // A filter sees the event before the widget does, so the time printed runs to the arrival of
    // the first paint and leaves out the drawing itself.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            const auto us =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_);
            std::printf("%lld\n", static_cast<long long>(us.count()));
            // _exit skips the flushing of stdio, and stdout is a pipe here, so without this the
            // figure would stay in the buffer and the parent would read nothing.
            std::fflush(stdout);
            ::_exit(0);
        }
        // Lets other events go on to the widget.
        return false;
    }

  private:
    Clock::time_point start_;
};

int runChild(const char* what, int argc, char** argv) {
    // Taken before QApplication is built, so the toolkit's own start is counted for both kinds of
    // child. The loading of the executable before main is not.
    const auto start = Clock::now();
    QApplication app(argc, argv);
    if (std::string(what) == "bare") {
        QMainWindow w;
        w.resize(784, 552);
        FirstPaint fp(&w, start);
        w.show();
        return app.exec();
    }
    Harness h;
    // The filter goes on the surface before start() is called, so that no paint caused by it is
    // missed.
    FirstPaint fp(h.main->surface(), start);
    h.start(true);
    return app.exec();
}

// What one child run yields; ms stays 0 when the child printed no figure.
struct ChildRun {
    double ms = 0;
    long maxRssKb = 0;
};

// Starts this same executable again with --child and its stdout tied to a pipe, reads the one
// number it prints, then reaps it. A new process for each run keeps anything already initialised
// from shortening the next start.
ChildRun runOnce(const char* self, const char* what) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], 1);
        ::close(pipeFd[0]);
        ::execl(self, self, "--child", what, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    char buf[64] = {};
    // Blocks until the child prints or its end of the pipe closes. The parent has closed its own
    // write end by now; otherwise a child that died silently would leave this read waiting
    // forever. One byte of the buffer is held back so the text stays zero-terminated for atof.
    const ssize_t n = ::read(pipeFd[0], buf, sizeof buf - 1);
    ::close(pipeFd[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    ChildRun r;
    // The child prints microseconds: "153200" becomes 153.2 ms.
    r.ms = n > 0 ? std::atof(buf) / 1000.0 : 0;
    // wait4 fills the usage of this child alone, whereas RUSAGE_CHILDREN would give the largest
    // peak among the children reaped so far.
    r.maxRssKb = usage.ru_maxrss;
    return r;
}

void startupFigures(const char* self) {
    constexpr int runs = 9;
    std::vector<double> progMs, bareMs, progKb, bareKb;
    // The two kinds alternate, so a change in the machine's load falls on both.
    for (int i = 0; i < runs; ++i) {
        const ChildRun p = runOnce(self, "program");
        const ChildRun b = runOnce(self, "bare");
        progMs.push_back(p.ms);
        bareMs.push_back(b.ms);
        progKb.push_back(double(p.maxRssKb));
        bareKb.push_back(double(b.maxRssKb));
    }
    std::printf("start to first paint (median of %d): program %.1f ms, bare window %.1f ms, "
                "ratio %.2f\n",
                runs, median(progMs), median(bareMs), median(progMs) / median(bareMs));
    std::printf("peak memory: program %.0f KiB, bare window %.0f KiB, ratio %.2f\n", median(progKb),
                median(bareKb), median(progKb) / median(bareKb));
}

// Mean microseconds per call, loop included: 2000 calls in 10 ms give 5. The index is handed to f
// so that each call can pick another record.
template <typename F> double timePerCall(int n, F&& f) {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i)
        f(i);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / n;
}

// Program and raw calls work on the same file of 100 questions, opening and closing it in each
// call, so the ratio shows what the program's own layer adds to the system calls.
void recordFigures() {
    ProgramFolder folder;
    folder.writeNumberedTopic("Medida.pre", 100);
    ScriptedPrompter prompter;
    RecordingEnder ender;
    PosixFileSystem fs;
    ModArch arch(fs, prompter, ender);
    arch.RutaApp = folder.path();
    const QByteArray path = QFile::encodeName(folder.file("Medida.pre"));

    constexpr int n = 2000;
    const double programRead = timePerCall(n, [&](int i) {
        arch.AbrArchivo("Medida.pre", 0);
        const int count = arch.count();
        // Records count from 1 here and from 0 in the raw offsets below: i = 100 gives record 1 on
        // this side and offset 0 on the other, the same place.
        arch.readRecord(1 + i % count);
        arch.close();
    });
    char buf[2400];
    const double rawRead = timePerCall(n, [&](int i) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        struct stat st {};
        ::fstat(fd, &st);
        // The size gives the count, 2400 bytes a record. It must not be zero, as it divides in the
        // modulo below; the 100 questions written above see to that.
        const long count = st.st_size / 2400;
        if (::pread(fd, buf, sizeof buf, (i % count) * 2400) < 0)
            std::perror("pread");
        ::close(fd);
    });
    std::printf("count + read one record: program %.2f us, raw open/fstat/pread/close %.2f us, "
                "ratio %.2f\n",
                programRead, rawRead, programRead / rawRead);

    constexpr int w = 200; // every write reaches the disk, so fewer of them
    // Filled once, outside the timed loop; the raw side writes the bytes of this same record.
    arch.Reg.set("Pregunta", "Correcta", "Falsa uno", "Falsa dos");
    const double programWrite = timePerCall(w, [&](int i) {
        arch.AbrArchivo("Medida.pre", 0);
        arch.writeRecord(1 + i % 100);
        arch.close();
    });
    const QByteArray record = arch.Reg.toBytes();
    // The modulo keeps writes inside the 100 existing records, so the file does not grow and
    // fdatasync has no new size to record.
    const double rawWrite = timePerCall(w, [&](int i) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (::pwrite(fd, record.constData(), record.size(), (i % 100) * 2400) < 0)
            std::perror("pwrite");
        ::fdatasync(fd);
        ::close(fd);
    });
    std::printf("write one record (durable): program %.2f us, raw open/pwrite/fdatasync/close "
                "%.2f us, ratio %.2f\n",
                programWrite, rawWrite, programWrite / rawWrite);
}

} // namespace

int main(int argc, char** argv) {
    // The child is given an argc of 1, so Qt sees the program's name and not the --child
    // arguments.
    if (argc == 3 && std::string(argv[1]) == "--child")
        return runChild(argv[2], 1, argv);
    std::printf("Trasvelo foundation benchmarks\n");
    startupFigures(argv[0]);
    recordFigures();
    return 0;
}
