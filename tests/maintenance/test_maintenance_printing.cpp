// Printing a topic through the real main window: the sheet item by item with the random
// numbers fixed, the real drawing into a PDF file read back with pdftotext, and the
// failure path that prints nothing. The system's printer is tried only under a CUPS setting
// of the test's own, which knows no printer.
#include "harness.h"

#include "maintenance/line_breaking.h"
#include "maintenance/print_sheet.h"
#include "platform/file_system.h"
#include "resources/catalogue.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

const QString kTopic = QStringLiteral("historia.pre");
const QString kConfirm = QStringLiteral("Está seguro de querer imprimir el temario HISTORIA.PRE?");

void expectChooseAndConfirm(Harness& h, MsgAnswer answer = MsgAnswer::Ok) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(kTopic));
    h.prompter.expectMessage(kConfirm, MsgButtons::OkCancel, MsgIcon::Question, answer);
}

RegPre record(const Question& q) {
    RegPre r;
    r.set(q[0], q[1], q[2], q[3]);
    return r;
}

// Runs pdftotext with the arguments and returns what it wrote.
QString pdftotext(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString withoutSpaces(QString s) {
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// A 600-character answer of ten-character words, every character of which is printed.
QString longAnswer() {
    QString s;
    for (int i = 1; s.size() < RegPre::FieldLength; ++i)
        s += QStringLiteral("r%1abcde ").arg(i, 3, 10, QLatin1Char('0'));
    return s.left(RegPre::FieldLength);
}

// A CUPS server of the test's own on a local socket. It keeps the first line of every
// request and answers none, so it knows no printer and no job can pass through it.
class PrivateCupsServer {
  public:
    explicit PrivateCupsServer(const QString& socketPath) {
        const QByteArray path = QFile::encodeName(socketPath);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0)
            return;
        listening_ = true;
        thread_ = std::thread([this] { serve(); });
    }
    ~PrivateCupsServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    bool listening() const { return listening_; }
    QStringList requestLines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

  private:
    void serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // Everything the client sends until it stops for a moment; then the connection is
            // closed without an answer.
            QByteArray received;
            char buffer[4096];
            for (int wait = 2000;; wait = 200) {
                pollfd reading{client, POLLIN, 0};
                if (::poll(&reading, 1, wait) <= 0)
                    break;
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                received.append(buffer, n);
            }
            ::close(client);
            if (received.isEmpty())
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            requests_ << QString::fromLatin1(received.left(received.indexOf("\r\n")));
        }
    }

    int listener_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QStringList requests_;
    std::thread thread_;
};

// Environment variables set (or removed, for a null value) while this lives.
class EnvironmentOverride {
  public:
    explicit EnvironmentOverride(const std::vector<std::pair<const char*, QByteArray>>& values) {
        for (const auto& [name, value] : values) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~EnvironmentOverride() {
        for (const Saved& s : saved_) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

  private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

} // namespace

class TestMaintenancePrinting : public QObject {
    Q_OBJECT
  private slots:
    void sheetOfTwoRecordsItemByItem();
    void sheetReadBackFromThePdf();
    void nothingChosenOrCancelledPrintsNothing_data();
    void nothingChosenOrCancelledPrintsNothing();
    void failureOnTheThirdRecordPrintsNothing_data();
    void failureOnTheThirdRecordPrintsNothing();
    void failuresTakeTheFailurePath_data();
    void failuresTakeTheFailurePath();
    void topicWithoutRecords_data();
    void topicWithoutRecords();
    void missingTopicEndsTheProgram();
    void noDefaultPrinterIsAFailure();
    void failedOrKilledDocumentIsDiscarded_data();
    void failedOrKilledDocumentIsDiscarded();
    void memberOfTheMainWindow();
};

void TestMaintenancePrinting::sheetOfTwoRecordsItemByItem() {
    Harness h;
    QVERIFY(h.start());
    const Question first = numberedQuestion(1);
    const Question second = {QStringLiteral("¿Año del descubrimiento?"), QStringLiteral("1492"),
                             QStringLiteral("1392"), QStringLiteral("1592")};
    h.folder.writeTopic(kTopic, {first, second});
    h.main->Ses.NumPre = 40; // numbers start at 1 whatever it held
    h.random.queuePosition(3);
    h.random.queuePosition(2);
    expectChooseAndConfirm(h);
    h.main->MenImp->trigger();

    const QString cr(QChar(13));
    const QStringList expected{
        QStringLiteral("1-") + brokenShortField(QStringLiteral("Pregunta 1")),
        QStringLiteral("A-") + brokenShortField(QStringLiteral("Falsa uno 1")),
        QStringLiteral("B-") + brokenShortField(QStringLiteral("Falsa dos 1")),
        QStringLiteral("C-") + brokenShortField(QStringLiteral("Correcta 1")),
        QString(65, '-') + cr,
        QStringLiteral("2-") + brokenShortField(QStringLiteral("¿Año del descubrimiento?")),
        QStringLiteral("A-") + brokenShortField(QStringLiteral("1392")),
        QStringLiteral("B-") + brokenShortField(QStringLiteral("1492")),
        QStringLiteral("C-") + brokenShortField(QStringLiteral("1592")),
        QString(65, '-') + cr,
    };
    QCOMPARE(h.printer.items.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(h.printer.items[i], expected[i]);
    // The first line of the sheet, written out: "1-" and 64 characters.
    QCOMPARE(h.printer.items[0].section(cr, 0, 0),
             QStringLiteral("1-Pregunta 1                                                      "));
    QCOMPARE(h.printer.calls.last(), QStringLiteral("EndDoc"));
    QVERIFY(!h.printer.calls.contains(QStringLiteral("KillDoc")));
    QCOMPARE(h.random.reseeds, 2);
    QCOMPARE(h.main->Ses.NumPre, 2);
    QCOMPARE(h.main->Ses.PosCor, 2);
    QCOMPARE(h.arch.NomTem, kTopic);
    QCOMPARE(h.arch.Reg.TexPre, record(second).TexPre);
    QVERIFY(!h.arch.isOpen());
    QCOMPARE(h.files.openNow, 0);
    QCOMPARE(h.main->Modo, ModoInactivo);
    QVERIFY(QFile::exists(h.sheetPdf()));
}

void TestMaintenancePrinting::sheetReadBackFromThePdf() {
    Harness h;
    QVERIFY(h.start());
    const QString answer = longAnswer();
    // Every character of the long answer is on the sheet: none is dropped by the breaking.
    QCOMPARE(PonerSalLinRetCar(answer).remove(QChar(13)), answer);
    std::vector<Question> questions{{QStringLiteral("¿Quién escribió el Quijote?\r\nPiense bien."),
                                     answer, QStringLiteral("Lope de Vega"),
                                     QStringLiteral("Góngora")}};
    for (int i = 2; i <= 30; ++i) // enough for more than one page
        questions.push_back(numberedQuestion(i));
    h.folder.writeTopic(kTopic, questions);
    h.random.fallback = 0.0; // position 1: the long answer under "A-"
    expectChooseAndConfirm(h);
    h.main->MenImp->trigger();
    QVERIFY(QFile::exists(h.sheetPdf()));

    const QString text = pdftotext({QStringLiteral("-layout"), h.sheetPdf(), QStringLiteral("-")});
    QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        l = l.trimmed();
    // The typed line break of the question ends a line on the sheet.
    QVERIFY(lines.contains(QStringLiteral("1-¿Quién escribió el Quijote?")));
    QVERIFY(lines.contains(QStringLiteral("Piense bien.")));
    QVERIFY(lines.contains(QStringLiteral("A-r001abcde r002abcde r003abcde r004abcde r005abcde "
                                          "r006abcde r007abcde")));
    QVERIFY(lines.contains(QStringLiteral("B-Lope de Vega")));
    QVERIFY(lines.contains(QStringLiteral("C-Góngora")));
    for (int i = 2; i <= 30; ++i) {
        const QString n = QString::number(i);
        QVERIFY2(lines.contains(n + QStringLiteral("-Pregunta ") + n), qPrintable(n));
        QVERIFY(lines.contains(QStringLiteral("A-Correcta ") + n));
        QVERIFY(lines.contains(QStringLiteral("B-Falsa uno ") + n));
        QVERIFY(lines.contains(QStringLiteral("C-Falsa dos ") + n));
    }
    QCOMPARE(lines.count(QString(65, '-')), 30);
    QVERIFY(withoutSpaces(text).contains(QStringLiteral("A-") + withoutSpaces(answer)));

    // Every word lies inside the page: nothing is cut at the right margin.
    const QString boxes = pdftotext({QStringLiteral("-bbox"), h.sheetPdf(), QStringLiteral("-")});
    const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\""));
    const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" "
                                                   "xMax=\"([0-9.]+)\""));
    const auto page = pageRe.match(boxes);
    QVERIFY(page.hasMatch());
    const double width = page.captured(1).toDouble();
    int words = 0;
    for (auto it = wordRe.globalMatch(boxes); it.hasNext(); ++words) {
        const auto m = it.next();
        QVERIFY(m.captured(1).toDouble() >= 0);
        QVERIFY2(m.captured(2).toDouble() <= width, qPrintable(m.captured(0)));
    }
    QVERIFY(words > 100);
    QVERIFY(boxes.count(QStringLiteral("<page ")) > 1);
}

void TestMaintenancePrinting::nothingChosenOrCancelledPrintsNothing_data() {
    QTest::addColumn<bool>("choose");
    QTest::newRow("chooser cancelled") << false;
    QTest::newRow("confirmation cancelled") << true;
}

void TestMaintenancePrinting::nothingChosenOrCancelledPrintsNothing() {
    QFETCH(bool, choose);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    h.main->Ses.NumPre = 5;
    if (choose)
        expectChooseAndConfirm(h, MsgAnswer::Cancel);
    else
        h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                                user::clickButton(QStringLiteral("CmdCl")));
    h.main->MenImp->trigger();
    QVERIFY(h.printer.calls.isEmpty());
    QCOMPARE(h.main->Ses.NumPre, 5); // reset only after the confirmation
    QCOMPARE(h.files.opens, 0);
    QVERIFY(!QFile::exists(h.sheetPdf()));
}

void TestMaintenancePrinting::failureOnTheThirdRecordPrintsNothing_data() {
    QTest::addColumn<int>("failingItem");
    QTest::addColumn<int>("record");
    QTest::newRow("third item of the first record") << 3 << 1;
    QTest::newRow("question of the third record") << 11 << 3;
    QTest::newRow("last answer of the third record") << 14 << 3;
}

void TestMaintenancePrinting::failureOnTheThirdRecordPrintsNothing() {
    QFETCH(int, failingItem);
    QFETCH(int, record);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 4);
    h.printer.failAtItem = failingItem;
    expectChooseAndConfirm(h);
    h.prompter.expectMessage(msg(34), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenImp->trigger();
    QCOMPARE(h.printer.items.size(), failingItem);
    QCOMPARE(h.printer.calls.mid(failingItem), (QStringList{"KillDoc", "EndDoc"}));
    QVERIFY(!QFile::exists(h.sheetPdf()));
    QCOMPARE(h.main->Ses.NumPre, record);
    QVERIFY(!h.arch.isOpen());
    QCOMPARE(h.main->Modo, ModoInactivo);
    QCOMPARE(h.ender.ends, 0);
    QVERIFY(h.main->MenArc->isEnabled());
}

void TestMaintenancePrinting::failuresTakeTheFailurePath_data() {
    QTest::addColumn<bool>("readFails");
    QTest::newRow("record cannot be read") << true;
    QTest::newRow("printer fails at the end") << false;
}

void TestMaintenancePrinting::failuresTakeTheFailurePath() {
    QFETCH(bool, readFails);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 2);
    if (readFails)
        h.files.readError = fileerr::Other;
    else
        h.printer.failEndDoc = true;
    expectChooseAndConfirm(h);
    h.prompter.expectMessage(msg(34), MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenImp->trigger();
    QCOMPARE(h.printer.calls.mid(h.printer.calls.size() - 2), (QStringList{"KillDoc", "EndDoc"}));
    QVERIFY(!QFile::exists(h.sheetPdf()));
    QVERIFY(!h.arch.isOpen());
    QCOMPARE(h.files.openNow, 0);
}

void TestMaintenancePrinting::topicWithoutRecords_data() {
    QTest::addColumn<int>("bytes");
    QTest::newRow("0 bytes") << 0;
    QTest::newRow("2399 bytes") << 2399;
}

void TestMaintenancePrinting::topicWithoutRecords() {
    QFETCH(int, bytes);
    Harness h;
    QVERIFY(h.start());
    h.folder.writeBytes(kTopic, QByteArray(bytes, ' '));
    expectChooseAndConfirm(h);
    h.main->MenImp->trigger();
    QCOMPARE(h.printer.calls, QStringList{QStringLiteral("EndDoc")});
    QVERIFY(!QFile::exists(h.sheetPdf()));
    QCOMPARE(h.main->Ses.NumPre, 0);
    QVERIFY(!h.arch.isOpen());
}

void TestMaintenancePrinting::missingTopicEndsTheProgram() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(kTopic, 1);
    // The file disappears while the chooser is open.
    h.prompter.expectDialog(
        QStringLiteral("FrmCuadroLista"),
        user::inspect([&](QDialog&) { h.folder.remove(kTopic); }, user::chooseEntry(kTopic)));
    h.prompter.expectMessage(kConfirm, MsgButtons::OkCancel, MsgIcon::Question, MsgAnswer::Ok);
    h.prompter.expectMessage(msg(6) + QLatin1Char(' ') + kTopic, MsgButtons::Ok, MsgIcon::Critical);
    h.main->MenImp->trigger();
    QCOMPARE(h.ender.ends, 1);
    QVERIFY(h.printer.calls.isEmpty());
}

void TestMaintenancePrinting::noDefaultPrinterIsAFailure() {
    // A CUPS setting of the test's own, whatever printers this machine has: the server is the
    // test's socket, which knows no printer, and no configuration folder, lpoptions file or
    // variable names a default printer.
    QTemporaryDir cups;
    QVERIFY(cups.isValid());
    const QString socket = cups.filePath(QStringLiteral("cups.sock"));
    PrivateCupsServer server(socket);
    QVERIFY(server.listening());
    const EnvironmentOverride setting({{"CUPS_SERVER", QFile::encodeName(socket)},
                                       {"CUPS_SERVERROOT", QFile::encodeName(cups.path())},
                                       {"HOME", QFile::encodeName(cups.path())},
                                       {"LPDEST", QByteArray()},
                                       {"PRINTER", QByteArray()}});
    // The server closes each connection unanswered: a client still writing must not end
    // the test.
    const auto previousPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    // The CUPS library reads its setting when a thread first uses it and keeps it for that
    // thread, so the printer is used on a new thread.
    bool defaultFound = true;
    bool emptyEnded = false, itemTaken = false, ended = true, laterEnded = false;
    std::thread([&] {
        defaultFound = !QPrinterInfo::defaultPrinter().isNull();
        if (defaultFound)
            return; // never print on a real printer
        QtPrinter printer;
        emptyEnded = printer.EndDoc(); // an empty document needs no printer
        itemTaken = printer.printItem(QStringLiteral("1-Pregunta"));
        ended = printer.EndDoc();
        // The document is gone after the failure: a later empty one still ends quietly.
        laterEnded = printer.EndDoc();
    }).join();
    std::signal(SIGPIPE, previousPipeHandler);
    QVERIFY2(!defaultFound, "the test's own CUPS setting still gave a default printer");
    QVERIFY(emptyEnded);
    QVERIFY(itemTaken);
    QVERIFY(!ended);
    QVERIFY(laterEnded);
    // The setting was the one used: CUPS asked the test's server, and only the server
    // itself ("/"), never a printer's queue ("/printers/...").
    const QStringList requests = server.requestLines();
    QVERIFY(!requests.isEmpty());
    for (const QString& request : requests)
        QCOMPARE(request, QStringLiteral("POST / HTTP/1.1"));
}

void TestMaintenancePrinting::failedOrKilledDocumentIsDiscarded_data() {
    QTest::addColumn<bool>("endFails");
    QTest::newRow("the end fails") << true;
    QTest::newRow("killed") << false;
}

void TestMaintenancePrinting::failedOrKilledDocumentIsDiscarded() {
    QFETCH(bool, endFails);
    // The real printer on its own: a document whose end failed (its PDF cannot be written
    // while its folder is missing) or that was killed is gone, and a later EndDoc, which
    // could print, prints nothing.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("salida"));
    const QString pdf = folder + QStringLiteral("/hoja.pdf");
    QtPrinter printer(pdf);
    QVERIFY(printer.printItem(QStringLiteral("1-Pregunta")));
    if (endFails) {
        QVERIFY(!printer.EndDoc());
    } else {
        printer.KillDoc();
    }
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(printer.EndDoc());
    QVERIFY(!QFile::exists(pdf));
    // The same printer still prints a new document.
    QVERIFY(printer.printItem(QStringLiteral("2-Otra")));
    QVERIFY(printer.EndDoc());
    QVERIFY(QFile::exists(pdf));
}

void TestMaintenancePrinting::memberOfTheMainWindow() {
    Harness h;
    // "palabras" crosses the end of the first line (64 characters end on its "p"): the line
    // grows up to the space after it. Then eight lines of 65 fill spaces and the last 8.
    const QString field =
        RegPre::fixed(QString(62, QLatin1Char('a')) + QStringLiteral(" palabras"));
    QString expected = QString(62, QLatin1Char('a')) + QStringLiteral(" palabras ");
    for (int line = 0; line < 8; ++line)
        expected += QLatin1Char('\r') + QString(65, QLatin1Char(' '));
    expected += QLatin1Char('\r') + QString(8, QLatin1Char(' '));
    QCOMPARE(h.program->PonerSalLinRetCar(field), expected);
}

QTEST_MAIN(TestMaintenancePrinting)
#include "test_maintenance_printing.moc"
