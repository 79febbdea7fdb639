// The start of the real program as a whole process, against a bare Qt window with the same
// controls (bare_window.cpp), and the study window's start (trasvelo-estudio, ended with
// Ctrl+Q) against the program's, on a private Xvfb server: each is started, its window waited
// for, and ended, in turns (which goes first changes each round), 21 times each. CPU time
// (user + system) and peak memory (maximum resident set size) are those of the whole process,
// as /usr/bin/time -v reports them; their medians and means are set against each other.
// Nothing is asserted.
//
//   bench_startup [program [bare window [study window]]]   the built ones by default
#include "bench_support.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <numeric>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using trasvelo::bench::median;

constexpr int Runs = 21;

struct Figures {
    double cpuSeconds = 0; // user + system
    double maxRssKb = 0;
    bool ok = false;
};

// A private X server on a display number of its own choosing; 0 when it does not start.
pid_t startXvfb(QByteArray* display) {
    int fds[2];
    if (::pipe(fds) != 0)
        return 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray fd = QByteArray::number(fds[1]);
        std::freopen("/dev/null", "w", stderr);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[32] = {};
    // The read end stays open while the server runs: it writes there more than once, and a
    // write to a closed pipe would end it.
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
    if (n <= 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return 0;
    }
    *display = ":" + QByteArray(buffer, int(n)).trimmed();
    return pid;
}

QString xdotool(const QStringList& arguments, int milliseconds = 30000) {
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(milliseconds)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// One run: the program started, its window waited for, Esc, its end. Its CPU time and peak
// memory are those /usr/bin/time -v reports, read from the same wait4 call, but to the
// microsecond rather than in hundredths of a second.
// How a program's window is found and ended.
struct Started {
    QString program;
    QString windowName; // a regular expression, as xdotool takes it
    QString endKey;
};

Figures runOnce(const Started& started) {
    const QString& program = started.program;
    const QByteArray file = QFile::encodeName(program);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(file.constData(), file.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0)
        return {};
    const QString window =
        xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), started.windowName})
            .section(QLatin1Char('\n'), 0, 0);
    if (window.isEmpty())
        ::kill(pid, SIGTERM);
    else
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                 QStringLiteral("key"), started.endKey});
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || window.isEmpty())
        return {};
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    Figures f;
    f.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    f.maxRssKb = double(usage.ru_maxrss);
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

// The figures of each of several programs, started in turns.
struct Measured {
    std::vector<double> cpuMs;
    std::vector<double> kb;
};

void compare(const char* name, const Measured& a, const char* other, const Measured& b) {
    std::printf("  CPU time (user + system), ms: %s median %.1f mean %.1f, %s median %.1f mean "
                "%.1f, ratio of medians %.2f, of means %.2f\n",
                name, median(a.cpuMs), mean(a.cpuMs), other, median(b.cpuMs), mean(b.cpuMs),
                median(b.cpuMs) > 0 ? median(a.cpuMs) / median(b.cpuMs) : 0.0,
                mean(b.cpuMs) > 0 ? mean(a.cpuMs) / mean(b.cpuMs) : 0.0);
    std::printf("  peak memory, MiB: %s median %.1f, %s median %.1f, ratio %.2f\n", name,
                median(a.kb) / 1024, other, median(b.kb) / 1024,
                median(b.kb) > 0 ? median(a.kb) / median(b.kb) : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    const QString program = QString::fromLocal8Bit(argc > 1 ? argv[1] : TRASVELO_EXECUTABLE);
    const QString bare = QString::fromLocal8Bit(argc > 2 ? argv[2] : TRASVELO_BARE_WINDOW);
    const QString study = QString::fromLocal8Bit(argc > 3 ? argv[3] : TRASVELO_STUDY_WINDOW);
    std::printf("Trasvelo start as a whole process (Xvfb, %d runs each in turns)\n", Runs);
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("  not measured: %s is missing (./dev installs it)\n", tool);
            return 0;
        }
    }
    QTemporaryDir work;
    QByteArray display;
    const pid_t xvfb = startXvfb(&display);
    if (xvfb == 0) {
        std::printf("  not measured: Xvfb did not start\n");
        return 0;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", work.path().toLocal8Bit());
    qputenv("TRASVELO_LOCK_FILE", work.filePath(QStringLiteral("trasvelo.lock")).toLocal8Bit());

    const Started started[] = {
        {program, QStringLiteral("^TRASVELO$"), QStringLiteral("Escape")},
        {bare, QStringLiteral("^TRASVELO$"), QStringLiteral("Escape")},
        {study, QStringLiteral("^Estudio - Trasvelo$"), QStringLiteral("ctrl+q")},
    };
    constexpr int Programs = int(std::size(started));
    Measured runs[Programs];
    int failed = 0;
    for (int i = 0; i < Runs; ++i) {
        // Which goes first changes every round, so none always finds the caches warm.
        for (int k = 0; k < Programs; ++k) {
            const int which = (i + k) % Programs;
            const Figures f = runOnce(started[which]);
            if (!f.ok) {
                ++failed;
                continue;
            }
            runs[which].cpuMs.push_back(f.cpuSeconds * 1000);
            runs[which].kb.push_back(f.maxRssKb);
        }
    }
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    if (failed)
        std::printf("  %d runs did not show a window or did not end, and are left out\n", failed);
    compare("program", runs[0], "bare window", runs[1]);
    compare("study window", runs[2], "program", runs[0]);
    return 0;
}
