// The study window (trasvelo-estudio) on Qt's offscreen platform, on real files: a program
// folder with topics, a study journal written by the program's own journal code at the test's
// times, and the desktop scripted (the programs it starts, the file dialog, the seed, the
// clocks and the help). Each place as a student uses it; the real window on X through AT-SPI
// is study_window_on_x.sh.
#include "harness.h"
#include "temario_run.h"

#include "explanations/explanation_store.h"

#include "journal/fsrs_fits.h"
#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "journal/sqlite_database.h"
#include "journal/study_journal.h"
#include "study/exam_sitting.h"
#include "study/review_topics.h"
#include "study/sitting_journal.h"
#include "study/study_figures.h"
#include "study/study_report.h"
#include "study_app/exam_outlook.h"
#include "study_app/import_page.h"
#include "study_app/mock_exam_page.h"
#include "study_app/progress_page.h"
#include "study_app/study_command_line.h"
#include "study_app/study_window.h"
#include "study_app/today_page.h"
#include "study_window/answer_button.h"
#include "study_window/exam_sitting_view.h"
#include "study_window/question_text.h"
#include "study_window/screen_reader_notice.h"
#include "topics/topic_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <sqlite3.h>

using namespace trasvelo;
using namespace trasvelo::estudio;
using namespace trasvelo::testing;

namespace {

constexpr qint64 DayMs = 86'400'000;
// Milliseconds, like `DayMs` and `Today`, so the three add and subtract without conversion: `9 *
// Minute` is 540000. `Madrid` below is in minutes and has to be multiplied by `Minute` before it
// joins them.
constexpr qint64 Minute = 60'000;
// 17 dic 2026, 10:30 in Madrid (UTC+1).
constexpr qint64 Today = Q_INT64_C(1797499800000);
// Minutes ahead of UTC. Adding it before dividing gives the student's local day: `(Today + Madrid
// * Minute) / DayMs` is 20804, counted from 1 January 1970, the number the outlook and review
// functions take as today.
constexpr int Madrid = 60;

// Stands in for the starting of programs: no process is made, the argument lists are kept for the
// test to compare. Both start methods return an empty string, after which the window announces
// that Trasvelo is opening, so that is the path each test takes.
class RecordingLauncher : public ProgramLauncher {
  public:
    bool trasveloRuns() override { return runs; }
    QString startTrasvelo(const QStringList& arguments) override {
        trasvelo << arguments;
        return {};
    }
    QString startCompanion(const QStringList& arguments) override {
        companion << arguments;
        return {};
    }
    // What the window is told when it asks whether Trasvelo is open. A test may change it halfway,
    // and the next click sees the new value.
    bool runs = false;
    // One entry for each start, never cleared during a test. An unchanged size after a click
    // therefore proves that the click started nothing.
    QList<QStringList> trasvelo;
    QList<QStringList> companion;
};

// Answers in place of the file dialog with the path in `next`, whatever parent and folder it is
// given. A test sets `next` before the key that asks for a bank; left alone, it gives a null
// string.
class ScriptedChooser : public BankChooser {
  public:
    QString chooseBank(QWidget*, const QString&) override { return next; }
    QString next;
};

// Seeds that count up from 777, one for each request. The value on screen thus also tells how many
// times a seed was asked for: 777 on the first setup, 778 after one new exam.
class FixedSeeds : public SeedSource {
  public:
    quint64 newSeed() override { return seed++; }
    quint64 seed = 777;
};

// The desktop of one test.
struct Desk {
    RecordingLauncher programs;
    ScriptedChooser files;
    FixedSeeds seeds;
    FakeJournalClock clock{Today, Madrid};
    RecordingHelp help;
    // Has to stay below the five members it names, because members are initialized in the order of
    // their declaration. It refers to them and does not copy them: setting `files.next` or
    // `programs.runs` later changes what an already built window gets.
    DeskServices services{programs, files, seeds, clock, help};
    NoExamOutlook exams;
};

// Question `n` of a topic whose questions begin with `prefix`.
std::array<QString, 4> question(const QString& prefix, int n) {
    // The four texts are in the order of a record's fields: question, right answer, two wrong
    // ones. `question("Historia", 2)` gives "Historia 2?", "Bien 2", "Mal uno 2", "Mal dos 2". The
    // answers leave the prefix out, so two topics share them and only the question text tells
    // their records apart.
    const QString s = QString::number(n);
    return {prefix + QStringLiteral(" ") + s + QStringLiteral("?"), QStringLiteral("Bien ") + s,
            QStringLiteral("Mal uno ") + s, QStringLiteral("Mal dos ") + s};
}

// Question `n` becomes record `n` of the file, counting from 1. `answer` depends on this, since it
// passes the same `n` as the record's number and to `identityOf`.
void writeTopic(const ProgramFolder& folder, const QString& prefix, int count) {
    std::vector<Question> qs;
    for (int i = 1; i <= count; ++i)
        qs.push_back(question(prefix, i));
    folder.writeTopic(prefix + QStringLiteral(".pre"), qs);
}

// Works out the identity from a record built in memory with the same four texts, without reading
// the topic file. The texts must stay those that `writeTopic` writes, or the recorded answers
// would belong to no question of the topic.
QuestionIdentity identityOf(const QString& prefix, int n) {
    TopicRecord r;
    const auto texts = question(prefix, n);
    for (int f = 0; f < 4; ++f)
        r.store(f, texts[size_t(f)]);
    return questionIdentity(r.bytes().toByteArray());
}

// An answer to question `n` of the topic `prefix`.pre, `daysAgo` days before today, in a
// session of its own, as the program records it.
void answer(const ProgramFolder& folder, const QString& prefix, int n, bool right, int daysAgo) {
    // The clock is set back by whole days, so the hour stays 10:30 in Madrid: with `daysAgo` 3 the
    // answer is given on 14 December at 10:30.
    FakeJournalClock clock(Today - qint64(daysAgo) * DayMs, Madrid);
    const QString path = folder.path(); // the journal keeps a reference
    // Declared after the path and the clock, and so destroyed before both, which it uses by
    // reference and by pointer.
    StudyJournal journal(path);
    // The clock goes in before the session begins, so that the session's start, its answer and its
    // end all carry the simulated time and not the real one.
    journal.setClock(&clock);
    journal.beginSession(StudyKind::Session, prefix + QStringLiteral(".pre"));
    // `n` counts from 1, as records do in the journal. A wrong answer is put down as the first
    // wrong one; no test here depends on which of the two was chosen.
    journal.recordAnswer(n, identityOf(prefix, n),
                         right ? ChosenAnswer::Right : ChosenAnswer::FirstWrong, 1, 3000);
    journal.endSession(SessionEnd::Finished);
    journal.close();
}

// The place of the right answer of the question on screen.
int rightPlace(const study::ExamSitting& s, const study::ExamPaper& paper) {
    // The sitting may show the answers in another order than the record's, so the right one is
    // found by its text, field 0 of the paper's question. This needs the three answers of a
    // question to differ, as those of `question` do. Places run from 1 to 3, and 0 means that no
    // place shows the right text.
    for (int p = 1; p <= 3; ++p)
        if (s.answerText(s.current(), p) == paper.questions[size_t(s.current())].fields[0])
            return p;
    return 0;
}

// Reads one number from the journal through a read connection of its own, also while a window has
// that journal in use. The result starts as -1, which no count can be, so a journal that does not
// open fails the comparison instead of passing for zero rows.
qint64 sqlNumber(const QString& folder, const char* sql) {
    SqliteDatabase db;
    if (openJournal(db, folder + JournalFileName, JournalAccess::Read, 5000).state !=
        JournalOpening::Ready)
        return -1;
    qint64 value = -1;
    db.queryInt(sql, value);
    return value;
}

// Takes the top-level items from first to last, so comparing the result checks their order and
// number as well as their texts. An empty tree gives an empty list.
QStringList itemTexts(const QTreeWidget* tree, int column) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

QStringList lines(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QString programFolderOf(const ProgramFolder& folder) {
    return folder.path();
}

} // namespace

// Qt Test runs each private slot as a test of its own, apart from `theCommandLine_data`, which
// supplies the rows of `theCommandLine`. Each test that needs a folder or a desktop makes new
// ones, so no test depends on what another has left behind.
class TestStudyWindow : public QObject {
    Q_OBJECT

  private slots:
    void todayShowsWhatIsDueAndStartsTheReview();
    void todayWithNothingDue();
    void todaysExamsHaveTheScoreOfThePrevision();
    void todaysReviewIsRepasos();
    void theSetupShowsTheDrawAndRepeatsASeed();
    void aSittingIsRecordedCorrectedAndItsFailedReviewed();
    void aKilledSittingIsOfferedAgain();
    void progressDrawsTheChartsAndTheExams();
    void importPreviewsWithTheCompanionsWords();
    void aBankNamedOnTheCommandLineOpensInImportar();
    void theProposedNameFollowsTheRule();
    void theCommandLine_data();
    void theCommandLine();
    void helpAndPlacesOnKeys();
    void fitsIn800By600();
};

// One button is pressed three times in three situations: nothing in the way, Trasvelo already
// open, and a file of the student's under the review's name. No answers are recorded in between,
// so the same three questions stay due and each press gets as far as the writing.
void TestStudyWindow::todayShowsWhatIsDueAndStartsTheReview() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 3);
    writeTopic(folder, QStringLiteral("Leyes"), 2);
    // Wrong three days ago: due two days ago. Right yesterday: due tomorrow.
    answer(folder, QStringLiteral("Historia"), 1, false, 3);
    answer(folder, QStringLiteral("Historia"), 2, false, 3);
    // Leyes gets one question due and one not, Historia two due and one never answered. The
    // summary has to say 3, and the list 2 and 1: neither the unanswered question nor the one due
    // tomorrow is counted.
    answer(folder, QStringLiteral("Leyes"), 1, false, 3);
    answer(folder, QStringLiteral("Leyes"), 2, true, 1);
    Desk desk;
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QStringLiteral("ayuda.qhc"));
    // The window is started without being shown. Reading labels and calling `click()` work on
    // hidden widgets; the tests that send keys show the window and wait for it to become active,
    // because focus depends on it.
    w.start();
    TodayPage* today = w.today();
    QCOMPARE(w.currentPlace(), today);
    QCOMPARE(today->heading()->text(), QStringLiteral("Hoy, 17 dic 2026"));
    QCOMPARE(today->summary()->text(), QStringLiteral("Para repasar hoy: 3 preguntas."));
    QCOMPARE(itemTexts(today->dueList(), 0),
             QStringList({QStringLiteral("Historia.pre"), QStringLiteral("Leyes.pre")}));
    QCOMPARE(itemTexts(today->dueList(), 1),
             QStringList({QStringLiteral("2"), QStringLiteral("1")}));
    QCOMPARE(today->examsText()->text(), QStringLiteral("No hay exámenes anotados."));

    // The review as repaso writes it, then Trasvelo with its session.
    today->startButton()->click();
    // The number of records follows from the file's size alone, so this checks that the file has
    // room for exactly the three due questions. Which questions a review holds is checked in
    // `todaysReviewIsRepasos`.
    QCOMPARE(TopicFile::countIn(folder.readBytes(QStringLiteral("Repaso de hoy.pre")).size()), 3);
    QCOMPARE(desk.programs.trasvelo, QList<QStringList>({{QStringLiteral("--sesion"),
                                                          QStringLiteral("Repaso de hoy.pre")}}));
    QCOMPARE(today->notice()->text(),
             QStringLiteral("El repaso de hoy, «Repaso de hoy», tiene 3 preguntas para repasar. Se "
                            "abre Trasvelo con la sesión de preguntas de «Repaso de hoy»."));
    // Writing the review also leaves one row about it in the journal. The file the student makes
    // further down has the same name but other contents, and the window has to tell the two apart.
    QCOMPARE(sqlNumber(folder.path(), "SELECT count(*) FROM written_topics WHERE kind = 1"), 1);

    // Trasvelo open already: the review written again, and said where to find it.
    desk.programs.runs = true;
    today->startButton()->click();
    // Still the one start of the first click: this click wrote the review and started nothing.
    QCOMPARE(desk.programs.trasvelo.size(), 1);
    QVERIFY2(today->notice()->text().endsWith(
                 QStringLiteral("Trasvelo ya está abierto: elija «Repaso de hoy» en «Sesión de "
                                "preguntas» (no se abre otro).")),
             qPrintable(today->notice()->text()));

    // A file of that name the student made is never replaced: said, nothing started.
    desk.programs.runs = false;
    folder.writeBytes(QStringLiteral("Repaso de hoy.pre"),
                      record(QStringLiteral("Mía"), QStringLiteral("a"), QStringLiteral("b"),
                             QStringLiteral("c")));
    today->startButton()->click();
    // The refusal comes before the launch. Trasvelo is reported closed again at this point, so
    // only the refused file can have kept it from being started.
    QCOMPARE(desk.programs.trasvelo.size(), 1);
    QVERIFY2(today->notice()->text().startsWith(QStringLiteral(
                 "No se ha escrito el repaso: Repaso de hoy.pre no es el que escribió "
                 "trasvelo-temario ni la ventana de estudio")),
             qPrintable(today->notice()->text()));
}

// The one answer, right yesterday, is due tomorrow, and the second question was never answered.
// Neither counts as due, so the page has nothing to list.
void TestStudyWindow::todayWithNothingDue() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 2);
    answer(folder, QStringLiteral("Historia"), 1, true, 1);
    Desk desk;
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QString());
    w.start();
    QCOMPARE(w.today()->summary()->text(), QStringLiteral("Nada que repasar hoy."));
    // Asks `isHidden()` because the window is never shown: `isVisible()` would be false for the
    // list even if the page had left it in place. The same distinction holds for other widgets of
    // an unshown window.
    QVERIFY(w.today()->dueList()->isHidden());
    // The button still answers when nothing is due. It must say so and leave no empty review
    // behind, which the last two checks confirm.
    w.today()->startButton()->click();
    QCOMPARE(w.today()->notice()->text(),
             QStringLiteral("Nada que repasar hoy: no toca ninguna pregunta."));
    QVERIFY(desk.programs.trasvelo.isEmpty());
    QVERIFY(!folder.exists(QStringLiteral("Repaso de hoy.pre")));
}

// Hoy's exams are those the companion recorded, each with the score to expect on its day as
// estadisticas --prevision gives it (its penalty and pass mark too).
void TestStudyWindow::todaysExamsHaveTheScoreOfThePrevision() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 6);
    // Of the six questions, 1, 3 and 4 are answered right, 2 wrong, and 5 and 6 not at all, so the
    // forecast has to deal with known, failed and unseen questions together.
    for (int n = 1; n <= 4; ++n)
        answer(folder, QStringLiteral("Historia"), n, n != 2, 3);
    const QString path = programFolderOf(folder);
    QCOMPARE(runTemario({QStringLiteral("examen"), QStringLiteral("2026-12-27"),
                         QStringLiteral("Historia"), QStringLiteral("--nombre"),
                         QStringLiteral("Oposición"), QStringLiteral("--penalizacion"),
                         QStringLiteral("1/3"), QStringLiteral("--aprobado"), QStringLiteral("5"),
                         QStringLiteral("--carpeta"), path})
                 .code,
             0);
    // The companion's forecast for the exam's own day is the reference. Its three figures are
    // taken from the printed text and put into the expected sentence as they stand, so rounding
    // and decimal comma have to agree as well, with no score written into the test.
    const TemarioRun prevision = runTemario(
        {QStringLiteral("estadisticas"), QStringLiteral("--prevision"), QStringLiteral("--examen"),
         QStringLiteral("Oposición"), QStringLiteral("--fecha"), QStringLiteral("2026-12-27"),
         QStringLiteral("--carpeta"), path});
    QCOMPARE(prevision.code, 0);
    // The three groups are the expected score and the lower and upper ends of its range, in the
    // order in which the expected sentence uses them.
    const QRegularExpression expected(QStringLiteral("Nota esperada: ([0-9,]+) sobre 10\n"
                                                     "Nueve veces de cada diez, entre ([0-9,]+) "
                                                     "y ([0-9,]+)\n"));
    const QRegularExpressionMatch m = expected.match(prevision.out);
    QVERIFY2(m.hasMatch(), qPrintable(prevision.out));

    // The outlook that reads the journal, used here directly: a Desk carries `NoExamOutlook`, with
    // which the window says that no exams are noted.
    JournalExamOutlook outlook;
    std::vector<UpcomingExam> exams;
    // Day 20804, 17 December by Madrid time. The exam of the 27th is day 20814, hence the "faltan
    // 10 días" expected below.
    const qint64 today = (Today + Madrid * Minute) / DayMs;
    QCOMPARE(outlook.upcoming(path, today, exams), QString());
    QCOMPARE(exams.size(), size_t(1));
    QCOMPARE(upcomingExamText(exams[0]),
             QStringLiteral("Oposición, 27 dic 2026: faltan 10 días. Nota esperada %1 (entre %2 y "
                            "%3), %4 del aprobado, 5,00.")
                 .arg(m.captured(1), m.captured(2), m.captured(3),
                      exams[0].expected >= 5.0 ? QStringLiteral("por encima")
                                               : QStringLiteral("por debajo")));
    // Past exams are not shown.
    exams.clear();
    // Eleven days on is 28 December, the first day after the exam. The list is emptied beforehand,
    // so the exam found by the first call cannot be taken for a result of this one.
    QCOMPARE(outlook.upcoming(path, today + 11, exams), QString());
    QVERIFY(exams.empty());
}

// Hoy's review is the one repaso writes, byte for byte: by the student's fitted parameters and,
// the day before an exam, with the questions of its syllabus at risk for it.
void TestStudyWindow::todaysReviewIsRepasos() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 6);
    answer(folder, QStringLiteral("Historia"), 1, false, 3); // due under any parameters
    answer(folder, QStringLiteral("Historia"), 2, true, 1);  // due by the fitted ones alone
    answer(folder, QStringLiteral("Historia"), 3, false, 0); // due tomorrow: at risk for the exam
    answer(folder, QStringLiteral("Historia"), 4, true, 0);  // at risk by the fitted ones
    const QString path = programFolderOf(folder);
    {
        // The block ends this writing connection before the companion and the review code open the
        // same journal.
        SqliteDatabase db;
        QCOMPARE(int(openJournal(db, path + JournalFileName, JournalAccess::Record, 5000).state),
                 int(JournalOpening::Ready));
        // The fit is written straight into the journal, dated a day before today, instead of being
        // worked out from answers. Questions 2 and 4 are there to be chosen because of these
        // parameters, so other values can change which questions the review holds.
        FsrsFitRecord fit;
        fit.fittedMs = Today - DayMs;
        fit.utcOffsetMinutes = Madrid;
        fit.answers = 40;
        fit.stage = 2;
        fit.parameters = {0.212,  1.2931, 0.5,    8.2956, 6.4133, 0.8334, 3.0194,
                          0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                          1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
        QCOMPARE(recordFsrsFit(db, fit), SQLITE_OK);
    }
    QCOMPARE(runTemario({QStringLiteral("examen"), QStringLiteral("2026-12-18"),
                         QStringLiteral("Historia"), QStringLiteral("--carpeta"), path})
                 .code,
             0);
    const qint64 today = (Today + Madrid * Minute) / DayMs;

    study::TodayOutlook outlook;
    QCOMPARE(study::todayOutlook(path, today, outlook), QString());
    // Questions 1 and 2 are due and 3 and 4 are at risk for tomorrow's exam, which makes four.
    // Questions 5 and 6, never answered, stay out although the exam's syllabus includes them.
    QCOMPARE(outlook.due, 4);
    const study::ReviewWriting w = study::writeTodaysReview(path, today);
    QCOMPARE(w.written, QStringLiteral("Repaso de hoy.pre"));
    // The bytes are kept now because the companion's `repaso` below writes to the same file name;
    // afterwards the window's version could no longer be read from the folder.
    const QByteArray window = folder.readBytes(w.written);
    QStringList asked;
    for (const TopicTexts& t : TopicFile(window).allTexts())
        asked << t[0];
    // Sorted because this step asks only which questions were chosen. Their order in the file is
    // covered by the comparison of bytes at the end.
    asked.sort();
    QCOMPARE(asked, QStringList({QStringLiteral("Historia 1?"), QStringLiteral("Historia 2?"),
                                 QStringLiteral("Historia 3?"), QStringLiteral("Historia 4?")}));

    const TemarioRun repaso =
        runTemario({QStringLiteral("repaso"), QStringLiteral("--fecha"),
                    QStringLiteral("2026-12-17"), QStringLiteral("--carpeta"), path});
    QCOMPARE(repaso.code, 0);
    // Makes sure that the companion did take the exam into account. Without it, equal files could
    // also mean that both sides had left the exam out.
    QVERIFY2(repaso.out.contains("por el examen"), repaso.out.constData());
    // The file now holds what the companion wrote, and `window` what the window's code wrote
    // before it: the same questions in the same order, byte for byte.
    QCOMPARE(folder.readBytes(w.written), window);
}

void TestStudyWindow::theSetupShowsTheDrawAndRepeatsASeed() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 6);
    writeTopic(folder, QStringLiteral("Leyes"), 3);
    Desk desk;
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QString());
    w.start();
    MockExamPage* page = w.mockExam();
    QTreeWidget* topics = page->topicList();
    QCOMPARE(itemTexts(topics, 0),
             QStringList({QStringLiteral("Historia.pre"), QStringLiteral("Leyes.pre")}));
    QCOMPARE(itemTexts(topics, 1), QStringList({QStringLiteral("6"), QStringLiteral("3")}));
    // Every question at first (9 of at most 40), then 6: shared out as simulacro shares them.
    QCOMPARE(page->questionCount()->value(), 9);
    QCOMPARE(page->minutes()->value(), 9);
    QCOMPARE(page->seed()->text(), QStringLiteral("777"));
    page->questionCount()->setValue(6);
    // Six questions over topics of 6 and 3 are shared in proportion: 6 × 6 / 9 = 4 and 6 × 3 / 9 =
    // 2. The percentages are shares of the exam, 4 of 6 and 2 of 6, not of each topic.
    QCOMPARE(itemTexts(topics, 2),
             QStringList({QStringLiteral("4 (67 %)"), QStringLiteral("2 (33 %)")}));
    QCOMPARE(page->minutes()->value(), 6); // the official pace: a minute a question
    topics->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // With Leyes unchecked, Historia supplies the whole exam, and its six questions are just
    // enough for the six asked for. The topic left out shows a dash instead of a zero.
    QCOMPARE(itemTexts(topics, 2), QStringList({QStringLiteral("6 (100 %)"), QStringLiteral("—")}));
    // Leyes has to be back before seven questions are asked for, since Historia alone has six.
    topics->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Minutes typed no longer follow the questions.
    page->minutes()->setValue(9);
    page->questionCount()->setValue(7);
    // At a minute a question this would have become 7. Once a value other than the proposed one
    // has been set, changing the number of questions leaves it alone.
    QCOMPARE(page->minutes()->value(), 9);

    // A penalty that is no fraction from 0 to 1 is said, and nothing starts.
    page->penalty()->setCurrentText(QStringLiteral("2"));
    page->startButton()->click();
    // A null sitting means that the exam did not begin; the page stays on its setup, where the
    // penalty can be corrected and the button pressed again.
    QVERIFY(!page->sitting());
    QVERIFY(page->notice()->text().startsWith(QStringLiteral("La penalización ha de ser")));

    // A seed typed repeats its draw: the paper of that seed, with its penalty and minutes.
    page->penalty()->setCurrentText(QStringLiteral("1/3"));
    page->seed()->setText(QStringLiteral("12345"));
    page->startButton()->click();
    QVERIFY(page->sitting());
    QList<TopicFile> syllabus;
    for (const QString& name : {QStringLiteral("Historia.pre"), QStringLiteral("Leyes.pre")}) {
        TopicFile t;
        QCOMPARE(TopicFile::read(folder.file(name), t), QString());
        syllabus.append(t);
    }
    // The reference paper comes from the same drawing function with the same inputs: the topics in
    // the order of the list, 7 questions, seed 12345, a penalty of 1/3 and 9 minutes. A change to
    // any input that the page passes on shows up in the comparisons below.
    const study::ExamPaper expected =
        study::drawPaper(syllabus, 7, 12345, study::Penalty{1, 3}, 9 * Minute);
    study::ExamSitting& s = *page->sitting();
    QCOMPARE(s.count(), 7);
    QCOMPARE(s.allowedMs(), 9 * Minute);
    // Compared place by place, so the questions have to be the same and in the same order.
    for (int q = 0; q < 7; ++q)
        QCOMPARE(s.questionText(q), expected.questions[size_t(q)].text);
    // The sitting is in the journal from its start, before any answer. The refused start left none
    // with seed 777, which this query could otherwise have returned.
    QCOMPARE(sqlNumber(folder.path(), "SELECT seed FROM exam_sittings"), 12345);
    QCOMPARE(sqlNumber(folder.path(), "SELECT penalty_denominator FROM exam_sittings"), 3);
    QCOMPARE(w.currentPlace(), page);
}

void TestStudyWindow::aSittingIsRecordedCorrectedAndItsFailedReviewed() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 4);
    // The teacher's explanation of the second question, kept in the folder's own file.
    {
        // `record()` counts from 0, so `record(1)` is "Historia 2?". The explanation is tied to
        // that record's bytes and not to its place, so it has to appear wherever the draw puts the
        // question.
        TopicFile historia;
        QCOMPARE(TopicFile::read(folder.file(QStringLiteral("Historia.pre")), historia), QString());
        const QString why = QStringLiteral("Art. 21.3 de la Ley 39/2015.");
        QCOMPARE(explanations::storeExplanations(
                     programFolderOf(folder),
                     {explanations::explanationOf(historia.record(1).toByteArray(), why)},
                     explanations::Waiter::Companion)
                     .error,
                 QString());
    }
    Desk desk;
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QString());
    w.show();
    w.start();
    // Keys are sent from here on, and the shortcuts need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    MockExamPage* page = w.mockExam();
    page->questionCount()->setValue(4);
    page->startButton()->click();
    study::ExamSitting& s = *page->sitting();
    study::ExamSittingView* view = page->sittingView();
    QVERIFY(view);
    QVERIFY(page->journalTrouble()->isHidden());
    // Right, then wrong, then right changed to blank; the fourth never answered.
    study::ExamPaper paper;
    std::vector<study::RecordedSitting> recorded;
    // The paper is read back from the journal, where starting the exam has put it. The test needs
    // it to know which answer is right, because the page shows only the texts.
    QCOMPARE(study::readRecordedSittings(folder.path(), recorded), QString());
    paper = recorded.at(0).paper;
    // Turns a place into the letter a student would type: 1, 2 and 3 give a, b and c.
    const auto key = [&](int place) {
        QTest::keyClick(view->questionText(), char('a' + place - 1));
    };
    key(rightPlace(s, paper));
    QTest::keyClick(view->questionText(), Qt::Key_PageDown);
    // Moves to the next place round, so the answer is wrong wherever the right one stands: 1 gives
    // 2, 2 gives 3, and 3 gives 1.
    key(rightPlace(s, paper) % 3 + 1);
    QTest::keyClick(view->questionText(), Qt::Key_PageDown);
    key(rightPlace(s, paper));
    // Takes back the answer just given, so the third question ends blank although its right answer
    // had been chosen.
    QTest::keyClick(view->questionText(), Qt::Key_Delete);
    // The window stays on the exam while it is sat: the other places and their keys are
    // dimmed, and come back with the correction.
    QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
    // Ctrl+3 would go to the progress page and Ctrl+O would ask for a bank to import. Both are
    // tried, since either would leave the exam on screen while its time runs.
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(w.currentPlace(), page);
    for (int place : {0, 2, 3})
        QVERIFY(!w.places()->isTabEnabled(place));
    // Two of the four minutes that four questions get at the proposed pace, so the exam ends by
    // being handed in and not by running out of time.
    desk.clock.advance(2 * Minute);
    QVERIFY(s.handIn());
    // The exam was handed in on the sitting itself, not with a button of the view. The tick lets
    // the view notice the change, show the correction and have the other places enabled again.
    view->tick();
    for (int place : {0, 2, 3})
        QVERIFY(w.places()->isTabEnabled(place));
    QCOMPARE(s.correction()->right, 1);
    QCOMPARE(s.correction()->wrong, 1);
    // The answer taken back and the question never reached both count as blank, and neither counts
    // as wrong.
    QCOMPARE(s.correction()->blank, 2);
    // The correction shows the explanation kept for that question, and for it alone.
    const QString corrected = view->correctionPage()->toPlainText();
    QCOMPARE(corrected.count(QStringLiteral("Explicación: ")), 1);
    QVERIFY2(corrected.contains(QStringLiteral("Historia 2?")) &&
                 corrected.contains(QStringLiteral("Explicación: Art. 21.3 de la Ley 39/2015.")),
             qPrintable(corrected));
    QVERIFY(page->reviewFailedButton()->isVisible());
    QVERIFY(page->reviewFailedButton()->isEnabled());
    QCOMPARE(sqlNumber(folder.path(), "SELECT count(*) FROM exam_events WHERE kind = 4"), 1);
    QCOMPARE(sqlNumber(folder.path(), "SELECT count(*) FROM exam_events WHERE kind = 1"), 5);

    page->reviewFailedButton()->click();
    TopicFile failed;
    QCOMPARE(TopicFile::read(folder.file(QStringLiteral("Falladas del simulacro.pre")), failed),
             QString());
    // One wrong and two blank: the review of failed questions takes both sorts and leaves out the
    // right one.
    QCOMPARE(failed.count(), 3);
    // In the exam's order, each record as its topic holds it.
    TopicFile historia;
    QCOMPARE(TopicFile::read(folder.file(QStringLiteral("Historia.pre")), historia), QString());
    // `i` goes through the exam and `f` through the new file, and `f` moves on only at a question
    // that was not right. The paper's `record` counts from 1 and `record()` from 0, hence the
    // subtraction.
    for (int i = 0, f = 0; i < 4; ++i) {
        if (s.correction()->all[size_t(i)].isRight())
            continue;
        QCOMPARE(failed.record(f++).toByteArray(),
                 historia.record(paper.questions[size_t(i)].record - 1).toByteArray());
    }
    QCOMPARE(desk.programs.trasvelo,
             QList<QStringList>(
                 {{QStringLiteral("--sesion"), QStringLiteral("Falladas del simulacro.pre")}}));
    QCOMPARE(page->notice()->text(),
             QStringLiteral("«Falladas del simulacro» tiene las 3 preguntas falladas o en blanco. "
                            "Se abre Trasvelo con la sesión de preguntas de «Falladas del "
                            "simulacro»."));
    // Recorded as the companion's own kind: replaced next time while unchanged.
    QCOMPARE(sqlNumber(folder.path(),
                       "SELECT count(*) FROM written_topics WHERE kind = 1 AND file_name = "
                       "'Falladas del simulacro.pre'"),
             1);

    // A new exam: the setup again, with a new seed.
    page->newExamButton()->click();
    QVERIFY(!page->sitting());
    // The second seed requested from `FixedSeeds`: exactly one new request since the window
    // opened.
    QCOMPARE(page->seed()->text(), QStringLiteral("778"));
}

void TestStudyWindow::aKilledSittingIsOfferedAgain() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Leyes"), 5);
    Desk desk;
    {
        // A window's sitting, cut off mid-exam: three answers, ten minutes of thirty used.
        TopicFile t;
        QCOMPARE(TopicFile::read(folder.file(QStringLiteral("Leyes.pre")), t), QString());
        // Thirty minutes for five questions, so that the ten used below leave twenty, a figure
        // that no default pace of a minute a question would give.
        const study::ExamPaper paper = study::drawPaper({t}, 5, 3, {}, 30 * Minute);
        study::JournalSittingRecorder recorder(folder.path());
        QCOMPARE(recorder.open(), QString());
        study::ExamSitting s(paper, desk.clock, recorder);
        // Only the number of answers matters here, so each takes the first place, right or wrong.
        for (int q = 0; q < 3; ++q) {
            s.goTo(q);
            s.choose(1);
        }
        desk.clock.advance(10 * Minute);
        // Ticks after the clock has moved, so that the sitting takes note of the ten minutes. The
        // block then ends without handing in, which leaves an unfinished sitting in the journal,
        // as a killed window would.
        s.tick();
    }
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QString());
    w.show();
    w.start();
    MockExamPage* page = w.mockExam();
    // An unfinished sitting decides where the window opens: on the mock exam, not on today's page
    // as in the other tests.
    QCOMPARE(w.currentPlace(), page);
    study::ExamSittingView* view = page->sittingView();
    QVERIFY(view);
    QCOMPARE(view->pages()->currentWidget(), view->offerPage());
    QCOMPARE(page->sitting()->answeredCount(), 3);
    // Thirty minutes less the ten used. The clock stands still between the cut and the offer, so
    // nothing more is taken off.
    QCOMPARE(page->sitting()->remainingMs(), 20 * Minute);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), view->goOnButton());

    // Another window does not offer the sitting this one has on screen.
    Desk other;
    // A second window on the same folder while the first is still open. It has to open on today's
    // page, since taking up the sitting as well would have two windows recording answers to one
    // exam.
    StudyWindow second(other.services, other.exams, programFolderOf(folder), QString());
    second.start();
    QVERIFY(!second.mockExam()->sitting());
    QCOMPARE(second.currentPlace(), second.today());

    view->goOnButton()->click();
    QCOMPARE(page->sitting()->state(), study::ExamSitting::State::Running);
    QVERIFY(page->sitting()->handIn());
    // The same sitting went on and ended: nothing is offered any more.
    QCOMPARE(sqlNumber(folder.path(), "SELECT count(*) FROM exam_sittings"), 1);
    QCOMPARE(sqlNumber(folder.path(), "SELECT count(*) FROM exam_events WHERE kind = 4"), 1);
    StudyWindow third(other.services, other.exams, programFolderOf(folder), QString());
    third.start();
    QVERIFY(!third.mockExam()->sitting());
}

void TestStudyWindow::progressDrawsTheChartsAndTheExams() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 3);
    answer(folder, QStringLiteral("Historia"), 1, true, 2);
    Desk desk;
    {
        TopicFile t;
        QCOMPARE(TopicFile::read(folder.file(QStringLiteral("Historia.pre")), t), QString());
        const study::ExamPaper paper = study::drawPaper({t}, 3, 8, {}, 0);
        study::JournalSittingRecorder recorder(folder.path());
        QCOMPARE(recorder.open(), QString());
        study::ExamSitting s(paper, desk.clock, recorder);
        // Only the question on screen is answered, and rightly; the other two stay blank. That
        // makes 1 of 3, or 3,33 out of 10 in the list, whatever the penalty, as nothing is wrong.
        s.choose(rightPlace(s, paper));
        s.handIn();
    }
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QString());
    w.show();
    w.start();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
    ProgressPage* progress = w.progress();
    QCOMPARE(w.currentPlace(), progress);
    // The page's charts, each drawn by Qt SVG from the page's own SVG.
    const QList<QImage> drawn = progress->charts();
    // The days, the weeks, the topics, the mock exams' scores (one point: 86 pixels wide), and
    // the scheduler's: retention, the days due, the memory and the score to expect over time.
    QCOMPARE(drawn.size(), 8);
    for (const QImage& image : drawn) {
        QVERIFY(!image.isNull());
        QVERIFY2(image.width() >= 86, qPrintable(QString::number(image.width())));
    }
    const QString text = progress->report()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Notas de los simulacros")), qPrintable(text));
    // Markup left in the text would mean that a chart had been shown as source instead of as a
    // picture.
    QVERIFY(!text.contains(QStringLiteral("<svg")));
    QCOMPARE(progress->exams()->topLevelItemCount(), 1);
    QCOMPARE(progress->exams()->topLevelItem(0)->text(1), QStringLiteral("Ventana de estudio"));
    QCOMPARE(progress->exams()->topLevelItem(0)->text(6), QStringLiteral("3,33"));
    // The test selects nothing: the correction of the one exam in the list is expected to be there
    // already, with its blank questions too.
    const QString correction = progress->correction()->toPlainText();
    QVERIFY2(correction.contains(QStringLiteral("Historia 1?")) &&
                 correction.contains(QStringLiteral("Historia 3?")),
             qPrintable(correction));

    // The page itself in the browser: the companion's own command.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTest::qWait(150); // an access key presses its button as a click does, drawn for 0.1 s
    // Recorded as a start of the companion, not of Trasvelo. The window hands over the command and
    // leaves the opening of the browser to it.
    QCOMPARE(desk.programs.companion,
             QList<QStringList>({{QStringLiteral("estadisticas"), QStringLiteral("--abrir")}}));
}

void TestStudyWindow::importPreviewsWithTheCompanionsWords() {
    ProgramFolder folder;
    // Three questions chosen for what they lack: Q1 has a right answer and two wrong ones, as a
    // record needs; Q2 has one wrong answer too many; Q3 is true or false and cannot fill a
    // record. Q2 needs the option for two wrong answers and Q3 the one that skips questions.
    const QByteArray bank = "::Q1:: ¿Capital de España? {=Madrid ~Barcelona ~Sevilla}\n\n"
                            "::Q2:: ¿Año de la Constitución? {=1978 ~1977 ~1979 ~1980}\n\n"
                            "::Q3:: El Sol es una estrella. {T}\n";
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("Tema 2 - Constitución.gift"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bank);
    }
    Desk desk;
    desk.files.next = path;
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QString());
    w.show();
    w.start();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // One shortcut does two things: it goes to the import page and asks for a bank, which
    // `ScriptedChooser` answers at once with the path set above.
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    ImportPage* page = w.importing();
    QCOMPARE(w.currentPlace(), page);
    QCOMPARE(page->fileName()->text(), path);
    // Topic names admit letters and spaces but no digits, hyphens or accents, so "Tema 2 -
    // Constitución" turns into words: 2 is spelled out, the hyphen goes and the ó loses its
    // accent.
    QCOMPARE(page->topicName()->text(), QStringLiteral("Tema dos Constitucion"));
    QVERIFY(!page->importButton()->isEnabled());
    QVERIFY(page->preview()->topLevelItemCount() == 0);

    // The same words as the companion's, after its own line on the format.
    const TemarioRun run =
        runTemario({QStringLiteral("importar"), path, QStringLiteral("Tema dos Constitucion"),
                    QStringLiteral("--carpeta"), folder.path()});
    // The companion refuses this bank without its options and writes no topic, so running it here
    // does not alter the folder for the steps that follow.
    QCOMPARE(run.code, 1);
    QStringList companion = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(companion.first().contains(QStringLiteral("reconocido por su contenido")));
    companion.removeFirst();
    // The companion puts its name before its messages and the page does not. The prefix
    // "trasvelo-temario: " is 18 characters long, which is what `mid(18)` cuts off.
    for (QString& line : companion)
        if (line.startsWith(QStringLiteral("trasvelo-temario: ")))
            line = line.mid(18);
    QStringList shown = lines(page->notes());
    QCOMPARE(shown.first(), QStringLiteral("Formato GIFT, reconocido por su contenido."));
    // The two lines about the format are worded differently, so each was checked by itself and
    // both are dropped. From there on the lists have to match line for line.
    shown.removeFirst();
    QCOMPARE(shown, companion);

    // With the two options the companion names, the bank can be imported whole.
    page->twoWrong()->setChecked(true);
    page->skipOthers()->setChecked(true);
    QVERIFY(page->importButton()->isEnabled());
    QCOMPARE(page->preview()->topLevelItemCount(), 2);
    QCOMPARE(page->preview()->topLevelItem(1)->text(0), QStringLiteral("¿Año de la Constitución?"));
    QCOMPARE(page->summary()->text(),
             QStringLiteral("Se pueden importar 2 preguntas en «Tema dos Constitucion»."));
    QVERIFY(!folder.exists(QStringLiteral("Tema dos Constitucion.pre")));
    // Importar pressed before the pause that plans a name typed: the name on the screen is
    // the one written, and a name cleared writes nothing.
    page->topicName()->selectAll();
    QTest::keyClick(page->topicName(), Qt::Key_Backspace);
    // Pressed straight after the key, with no wait, while the plan on the page may still be the
    // one for the old name.
    page->importButton()->click();
    QCOMPARE(page->summary()->text(), QStringLiteral("Escriba el nombre del temario."));
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.pre")}), QStringList());
    QTest::keyClicks(page->topicName(), QStringLiteral("Tema dos Constitucion"));
    // Waits for the page to plan the name typed again. The next name is then typed over a valid
    // plan, so writing the old name would show up as a wrong file in the folder.
    QTRY_VERIFY(page->importButton()->isEnabled());
    page->topicName()->selectAll();
    QTest::keyClicks(page->topicName(), QStringLiteral("Constitucion"));
    page->importButton()->click();
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.pre")}),
             QStringList({QStringLiteral("Constitucion.pre")}));
    TopicFile made;
    QCOMPARE(TopicFile::read(folder.file(QStringLiteral("Constitucion.pre")), made), QString());
    QCOMPARE(made.count(), 2);
    QVERIFY(lines(page->notes())
                .contains(
                    QStringLiteral("Constitucion.pre: 2 preguntas importadas; tiene 2 preguntas")));
    QVERIFY(!page->importButton()->isEnabled());
    // Simulacro lists the new topic.
    QCOMPARE(itemTexts(w.mockExam()->topicList(), 0),
             QStringList({QStringLiteral("Constitucion.pre")}));

    // A name the rule refuses is said, and nothing can be imported.
    page->topicName()->selectAll();
    // The digit breaks the rule for names. The check after it keeps trying, because the page
    // judges a typed name only after its pause.
    QTest::keyClicks(page->topicName(), QStringLiteral("Tema 3"));
    QTRY_COMPARE(
        page->summary()->text(),
        QStringLiteral("Nombre de temario no válido: «Tema 3»; se admiten de 1 a 40 letras "
                       "(A-Z, a-z, ñ, Ñ) y espacios, sin «.pre»."));
    QVERIFY(!page->importButton()->isEnabled());
}

void TestStudyWindow::aBankNamedOnTheCommandLineOpensInImportar() {
    ProgramFolder folder;
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("preguntas.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Aiken, told by its content whatever the file's name.
        f.write("¿Cuántos lados tiene un triángulo?\nA. Tres\nB. Cuatro\nC. Cinco\nANSWER: A\n");
    }
    Desk desk;
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QString());
    // Giving `start` a bank opens the import page with the bank already read, without going
    // through the file chooser.
    w.start(path);
    QCOMPARE(w.currentPlace(), w.importing());
    QCOMPARE(lines(w.importing()->notes()).first(),
             QStringLiteral("Formato Aiken, reconocido por su contenido."));
    // Ready at once with neither option set: the question has one right answer and two wrong ones,
    // exactly what a record holds.
    QVERIFY(w.importing()->importButton()->isEnabled());
    QCOMPARE(w.importing()->topicName()->text(), QStringLiteral("preguntas"));
}

void TestStudyWindow::theProposedNameFollowsTheRule() {
    ProgramFolder folder;
    // The path does not exist and need not: the proposal comes from the file's name, and the
    // folder is looked at for names already taken.
    QCOMPARE(proposedTopicName(QStringLiteral("/x/Tema 12 - Leyes.gift"), folder.path()),
             QStringLiteral("Tema doce Leyes"));
    writeTopic(folder, QStringLiteral("Tema doce Leyes"), 1);
    // Takes the second name too, in capitals and with an empty file. The proposal has to go on to
    // "tres", so names are compared without regard to case and a file counts whatever it holds.
    folder.writeBytes(QStringLiteral("TEMA DOCE LEYES DOS.PRE"), QByteArray());
    QCOMPARE(proposedTopicName(QStringLiteral("/x/Tema 12 - Leyes.gift"), folder.path()),
             QStringLiteral("Tema doce Leyes tres"));
    QCOMPARE(proposedTopicName(QStringLiteral("/x/2024.xml"), folder.path()),
             QStringLiteral("dos mil veinticuatro"));
}

void TestStudyWindow::theCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<int>("code");
    // Read in two ways: where `runs` is true it must equal the bank, empty if none is named; where
    // it is false, the printed text must begin with it.
    QTest::addColumn<QString>("said"); // the start of what is printed, or the bank
    QTest::newRow("nothing") << QStringList() << true << 0 << QString();
    QTest::newRow("a bank") << QStringList{QStringLiteral("banco.gift")} << true << 0
                            << QStringLiteral("banco.gift");
    // The value "xcb" belongs to the option before it. Counted as a bank, it would make two and
    // the line would be refused.
    QTest::newRow("Qt's own option let through")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"),
                       QStringLiteral("banco.gift")}
        << true << 0 << QStringLiteral("banco.gift");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << false << 0
                          << QStringLiteral("Uso: trasvelo-estudio [-h | --help]");
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << false << 0
                        << QStringLiteral("Uso: trasvelo-estudio");
    // Ends after "1." so that a new minor version does not break the row.
    QTest::newRow("version") << QStringList{QStringLiteral("-v")} << false << 0
                             << QStringLiteral("TRASVELO, ventana de estudio, 1.");
    QTest::newRow("unknown") << QStringList{QStringLiteral("--carpeta"), QStringLiteral("x")}
                             << false << 2
                             << QStringLiteral("trasvelo-estudio: opción desconocida: --carpeta\n"
                                               "Uso: trasvelo-estudio");
    QTest::newRow("two banks") << QStringList{QStringLiteral("a.gift"), QStringLiteral("b.gift")}
                               << false << 2
                               << QStringLiteral("trasvelo-estudio: se importa un banco cada "
                                                 "vez, y se han nombrado 2");
}

void TestStudyWindow::theCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, runs);
    QFETCH(int, code);
    QFETCH(QString, said);
    // The program's own name goes first, as in the list that `QCoreApplication::arguments()`
    // gives, so the reader must not count it as a bank.
    const StudyCommandLine line =
        readStudyCommandLine(QStringList{QStringLiteral("trasvelo-estudio")} + arguments);
    QCOMPARE(line.runWindow, runs);
    QCOMPARE(line.exitCode, code);
    if (runs)
        QCOMPARE(line.bank, said);
    else
        QVERIFY2(line.text.startsWith(said), qPrintable(line.text));
}

void TestStudyWindow::helpAndPlacesOnKeys() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 2);
    Desk desk;
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder),
                  QStringLiteral("/a/TRASVELA.QHC"));
    w.show();
    w.start();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Today's page comes last because the window starts on it. In this order each key has to
    // change the place, and none can pass by leaving the window where it was.
    const std::pair<Qt::Key, QWidget*> places[] = {{Qt::Key_2, w.mockExam()},
                                                   {Qt::Key_3, w.progress()},
                                                   {Qt::Key_4, w.importing()},
                                                   {Qt::Key_1, w.today()}};
    for (const auto& [key, place] : places) {
        QTest::keyClick(&w, key, Qt::ControlModifier);
        QCOMPARE(w.currentPlace(), place);
        // The keyboard goes into the place.
        QVERIFY(place->isAncestorOf(QApplication::focusWidget()));
    }
    // The help is a recorder, so the file named above need not exist. Comparing the whole list
    // checks that one press makes one request, for that file and the window's own context.
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(
        desk.help.requests,
        QStringList({QStringLiteral("context /a/TRASVELA.QHC %1").arg(StudyWindow::HelpContext)}));
}

void TestStudyWindow::fitsIn800By600() {
    ProgramFolder folder;
    writeTopic(folder, QStringLiteral("Historia"), 2);
    Desk desk;
    StudyWindow w(desk.services, desk.exams, programFolderOf(folder), QString());
    w.start();
    // The offscreen screen is 800x800: sizes are compared, not placed.
    QVERIFY2(w.minimumSizeHint().width() <= 800 && w.minimumSizeHint().height() <= 600,
             qPrintable(QStringLiteral("%1x%2")
                            .arg(w.minimumSizeHint().width())
                            .arg(w.minimumSizeHint().height())));
    // Each place is also measured by itself, so that a failure tells which one is too large. The
    // limits of 780 by 520 leave 20 pixels of width and 80 of height for the tabs and the window's
    // edges.
    const QWidget* pages[] = {w.today(), w.mockExam(), w.progress(), w.importing()};
    for (int i = 0; i < 4; ++i) {
        const QSize need = pages[i]->minimumSizeHint();
        QVERIFY2(need.width() <= 780 && need.height() <= 520,
                 qPrintable(QStringLiteral("place %1 needs %2x%3")
                                .arg(i)
                                .arg(need.width())
                                .arg(need.height())));
    }
}

// Makes a `main` with the QApplication that widgets need. The include after it brings in the
// meta-object code of `TestStudyWindow`, which is needed here because the class with `Q_OBJECT` is
// declared in a .cpp file.
QTEST_MAIN(TestStudyWindow)
#include "test_study_window.moc"
