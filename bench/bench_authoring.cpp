// A confirmed save of a new question, through the real main window, against the bare cost
// of putting 2400 bytes on the disk (write + fsync) in the same folder. The three are timed
// in turn, round after round, so they share the disk's conditions. Prints figures and
// ratios; asserts nothing about time.
#include "harness.h"

#include "authoring/authoring_rules.h"
#include "topics/topic_file.h"
#include "window/text_box.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>
#include <vector>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

struct Figures {
    double median = 0;
    double mean = 0;
};

Figures summarise(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    Figures f;
    f.median = us[us.size() / 2];
    f.mean = std::accumulate(us.begin(), us.end(), 0.0) / double(us.size());
    return f;
}

void print(const char* what, const Figures& f) {
    std::printf("%-50s median %9.1f us   mean %9.1f us\n", what, f.median, f.mean);
}

double microseconds(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1000.0;
}

// Confirmed saves into topics made by "&Nuevo...", a new topic before one fills up.
class Saver {
  public:
    explicit Saver(Harness& h) : h_(h) {}

    double saveOne() {
        if (inTopic_ >= MaxPreguntas - 1)
            newTopic();
        h_.main->TxbPe->setText(QStringLiteral("¿Cuál es la capital de España?\r\nPiénsalo bien."));
        h_.main->TxbRe[0]->setText(QStringLiteral("Madrid"));
        h_.main->TxbRe[1]->setText(QStringLiteral("Sevilla"));
        h_.main->TxbRe[2]->setText(QStringLiteral("Toledo"));
        h_.prompter.expectMessage(saveQuestionText(), MsgButtons::YesNo, MsgIcon::Question,
                                  MsgAnswer::Yes);
        QElapsedTimer t;
        t.start();
        h_.main->CmdGuaPre->click();
        const double us = microseconds(t);
        ++inTopic_;
        return us;
    }

  private:
    void newTopic() {
        if (h_.main->Modo != 0)
            h_.main->CmdSalir->click();
        QString name = QStringLiteral("Tema ");
        for (int n = topics_++; n >= 0; n = n / 26 - 1)
            name += QChar(u'a' + n % 26);
        h_.prompter.expectDialog(
            QStringLiteral("FrmImpBox"),
            user::sequence({user::typeText(QString(), name), user::pressKey(Qt::Key_Return)}));
        h_.main->MenCT->trigger();
        inTopic_ = 0;
    }

    Harness& h_;
    int topics_ = 0;
    int inTopic_ = MaxPreguntas;
};

// 2400 bytes written at the next record's place and fsynced, on a file kept open.
double rawWrite(int fd, int i) {
    static const std::vector<char> record(2400, 'x');
    QElapsedTimer t;
    t.start();
    if (::pwrite(fd, record.data(), record.size(), off_t(i) * 2400) != 2400 || ::fsync(fd) != 0)
        std::fprintf(stderr, "raw write failed\n");
    return microseconds(t);
}

// The same, with the file opened and closed around it as the program does.
double rawOpenWrite(const QByteArray& path, int i) {
    QElapsedTimer t;
    t.start();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    static const std::vector<char> record(2400, 'y');
    if (fd < 0 || ::pwrite(fd, record.data(), record.size(), off_t(i) * 2400) != 2400 ||
        ::fsync(fd) != 0)
        std::fprintf(stderr, "raw write failed\n");
    ::close(fd);
    return microseconds(t);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

    Harness h;
    if (!h.start(false))
        return 1;
    Saver saver(h);
    const QByteArray rawPath = QFile::encodeName(h.folder.file(QStringLiteral("raw.bin")));
    const QByteArray rawPath2 = QFile::encodeName(h.folder.file(QStringLiteral("raw2.bin")));
    const int fd = ::open(rawPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;

    for (int i = 0; i < 5; ++i) { // warm up
        saver.saveOne();
        rawWrite(fd, i);
        rawOpenWrite(rawPath2, i);
    }
    std::vector<double> saves, raws, rawOpens;
    for (int i = 0; i < n; ++i) {
        saves.push_back(saver.saveOne());
        raws.push_back(rawWrite(fd, i % 1000));
        rawOpens.push_back(rawOpenWrite(rawPath2, i % 1000));
    }
    ::close(fd);
    if (!h.prompter.verify().isEmpty())
        std::fprintf(stderr, "script: %s\n", qPrintable(h.prompter.verify()));

    const Figures save = summarise(saves);
    const Figures raw = summarise(raws);
    const Figures rawOpen = summarise(rawOpens);
    std::printf("folder: %s   rounds: %d\n", qPrintable(h.folder.path()), n);
    print("confirmed save (open, count, write, sync, close)", save);
    print("raw write + fsync of 2400 bytes", raw);
    print("raw open + write + fsync + close", rawOpen);
    std::printf("ratio save / raw write+fsync:       median %.2f   mean %.2f\n",
                save.median / raw.median, save.mean / raw.mean);
    std::printf("ratio save / raw open+write+fsync:  median %.2f   mean %.2f\n",
                save.median / rawOpen.median, save.mean / rawOpen.mean);
    return 0;
}
