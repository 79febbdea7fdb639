// trasvelo-temario estadisticas: the report of a journal that the test writes through the
// program's own journal, with fixed times. The terminal's text is golden; the page is checked
// as XHTML by an XML parser and as HTML by tidy, chart by chart, and its numbers against the
// terminal's. The command's options and failures run the real executable.
#include "harness.h"
#include "temario_run.h"

#include "companion/commands.h"
#include "explanations/explanation_store.h"
#include "journal/exam_dates.h"
#include "journal/fsrs_fits.h"
#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "journal/study_journal.h"
#include "study/fsrs.h"
#include "study/study_report.h"
#include "topics/regpre.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <sys/stat.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// Times in Madrid in winter (UTC+1), as milliseconds since 1970 UTC.
constexpr int Madrid = 60;
// The Sunday closes the week that began on Monday 26 Oct, so these answers land in a week of their
// own on the weekly chart. It also lies 46 days before the report's "now", outside both the 7-day
// and the 30-day counts.
constexpr qint64 Nov1At10 = Q_INT64_C(1793523600000);  // 1 nov 2026, 10:00, a Sunday
constexpr qint64 Dec15At09 = Q_INT64_C(1797321600000); // 15 dic 2026, 09:00
constexpr qint64 Dec16At17 = Q_INT64_C(1797436800000); // 16 dic 2026, 17:00
// When the second question of Ciencias.pre is edited, two hours after the last session that still
// asks its old text.
constexpr qint64 Dec16At19 = Q_INT64_C(1797444000000);
// Start of the gap in the journal, 20:00 in Madrid; Dec17At09 is its end. The report's sentence
// about missing answers is checked against these two hours.
constexpr qint64 Dec16At20 = Q_INT64_C(1797447600000);
constexpr qint64 Dec17At09 = Q_INT64_C(1797494400000); // 17 dic 2026, 09:00, a Thursday
constexpr qint64 Dec17At12 = Q_INT64_C(1797505200000);
// Passed to the command in place of the real clock. Moving it shifts the recent-days figures, the
// streaks and the last day drawn on the heat map, and so the golden text too.
constexpr qint64 Dec17At18 = Q_INT64_C(1797526800000); // the report's "now"

// The i-th question of Historia.pre, counted from 1 like the record numbers given to the journal;
// i must be 1 to 4, since it indexes the table without a check. All four share the same two wrong
// answers.
Question historia(int i) {
    const char* const texts[][2] = {{"¿En qué año llegó Colón a América?", "1492"},
                                    {"¿Quién pintó «Las meninas»?", "Velázquez"},
                                    {"¿Qué rey mandó construir El Escorial?", "Felipe II"},
                                    {"¿En qué siglo se fundó Salamanca?", "En el XIII"}};
    return {QString::fromUtf8(texts[i - 1][0]), QString::fromUtf8(texts[i - 1][1]),
            QStringLiteral("Otra"), QStringLiteral("Ninguna")};
}

// The i-th question of Ciencias.pre, i from 1 to 3. `edited` matters for the second one alone:
// false gives the wording it had before the edit, true the one that the topic file holds.
Question ciencias(int i, bool edited = true) {
    if (i == 2 && !edited)
        return {QStringLiteral("¿Cuál es el símbolo del oro?"), QStringLiteral("Au"),
                QStringLiteral("Ag"), QStringLiteral("Or")};
    // The first question spans two lines, joined by CR LF, so the report also meets a line break
    // inside a question's text.
    const char* const texts[][2] = {
        {"¿Cuántos huesos tiene el cuerpo humano adulto?\r\n(Cuente también los del oído)", "206"},
        {"¿Cuál es el símbolo químico del oro?", "Au"},
        {"¿A qué temperatura hierve el agua al nivel del mar?", "A 100 °C"}};
    return {QString::fromUtf8(texts[i - 1][0]), QString::fromUtf8(texts[i - 1][1]),
            QStringLiteral("Otra"), QStringLiteral("Ninguna")};
}

// The journal knows a question by the identity of its contents, so this fills a real record and
// asks the program's own function. Changing any text in historia() or ciencias() changes the
// identity in the sessions and in the topic alike, as both take it from there.
QuestionIdentity identityOf(const Question& q) {
    RegPre r;
    r.set(q[0], q[1], q[2], q[3]);
    return questionIdentity(r);
}

// A fit of all 21 parameters to 3200 answers, recorded at 10:30 on 16 dic 2026.
FsrsFitRecord aFit() {
    FsrsFitRecord fit;
    fit.fittedMs = Dec16At17 - 6 * 3600000 - 1800000;
    fit.utcOffsetMinutes = Madrid;
    fit.lastAnswer = 3200;
    fit.answers = 3200;
    fit.learned = 2100;
    fit.stage = 2;
    fit.guess = 1.0 / 3.0;
    // FSRS's defaults: the report's scheduler figures are the golden's either way.
    fit.parameters = study::Fsrs::DefaultParameters;
    fit.testAnswers = 1750;
    fit.defaults = {0.37291, 0.03752};
    fit.fitted = {0.37263, 0.03598};
    fit.fittedWithoutGuess = {0.37334, 0.04061};
    return fit;
}

// A student over four days, through the program's own journal: Historia.pre, once called
// "Historia antigua.pre"; Ciencias.pre, whose second question was edited on the third day;
// an empty topic; a question of a topic since deleted; and a gap while the journal was
// locked.
void writeStudy(ProgramFolder& folder) {
    folder.writeTopic(QStringLiteral("Historia.pre"),
                      {historia(1), historia(2), historia(3), historia(4)});
    folder.writeTopic(QStringLiteral("Ciencias.pre"), {ciencias(1), ciencias(2), ciencias(3)});
    folder.writeBytes(QStringLiteral("Vacio.pre"), QByteArray());

    QString path = folder.path();
    StudyJournal journal(path);
    FakeJournalClock clock(Nov1At10, Madrid);
    journal.setClock(&clock);
    QStringList warnings;
    journal.setWarningSink([&warnings](const QString& w) { warnings << w; });
    // "R" right, "1" or "2" a wrong answer; the position is the box it stood in.
    auto session = [&](qint64 at, StudyKind kind, const QString& topic,
                       QList<std::tuple<int, Question, char, qint64>> answers, SessionEnd end) {
        clock.now = at;
        journal.beginSession(kind, topic);
        for (const auto& [record, q, chosen, ms] : answers) {
            clock.advance(ms);
            journal.recordAnswer(record, identityOf(q),
                                 chosen == 'R'   ? ChosenAnswer::Right
                                 : chosen == '1' ? ChosenAnswer::FirstWrong
                                                 : ChosenAnswer::SecondWrong,
                                 chosen == 'R' ? 1 : 2, ms);
        }
        clock.advance(1000);
        journal.endSession(end);
    };
    const auto S = StudyKind::Session;
    const auto Finished = SessionEnd::Finished;
    session(Nov1At10, S, QStringLiteral("Historia antigua.pre"),
            {{1, historia(1), 'R', 4000},
             {2, historia(2), '1', 6000},
             {3, historia(3), '2', 8000},
             {4, historia(4), 'R', 3000}},
            Finished);
    session(Dec15At09, S, QStringLiteral("Historia.pre"),
            {{1, historia(1), 'R', 5000},
             {2, historia(2), '2', 7000},
             {3, historia(3), 'R', 2000},
             {4, historia(4), 'R', 4000}},
            Finished);
    session(Dec15At09 + 600000, StudyKind::Repetition, QStringLiteral("Historia.pre"),
            {{2, historia(2), 'R', 3000}}, Finished);
    session(Dec15At09 + 1200000, S, QStringLiteral("Ciencias.pre"),
            {{1, ciencias(1), '1', 6000}, {2, ciencias(2, false), 'R', 5000}}, SessionEnd::Left);
    session(Dec16At17, S, QStringLiteral("Ciencias.pre"),
            {{1, ciencias(1), '2', 7000},
             {2, ciencias(2, false), '1', 8000},
             {3, ciencias(3), 'R', 2500}},
            Finished);
    clock.now = Dec16At19;
    journal.recordIdentityChange(QStringLiteral("Ciencias.pre"), 2, identityOf(ciencias(2, false)),
                                 identityOf(ciencias(2)));
    session(Dec17At12, S, QStringLiteral("Historia.pre"),
            {{2, historia(2), '1', 9000}, {3, historia(3), 'R', 1000}}, SessionEnd::Left);
    session(Dec17At12 + 600000, S, QStringLiteral("Otro.pre"),
            {{1, {QStringLiteral("Borrada"), QStringLiteral("Sí"), {}, {}}, '1', 3000}},
            SessionEnd::Left);
    QCOMPARE(warnings, QStringList());
    SqliteDatabase db;
    QCOMPARE(db.open(folder.file(JournalFileName), SQLITE_OPEN_READWRITE), SQLITE_OK);
    QCOMPARE(db.exec(QStringLiteral("INSERT INTO gaps(from_ms, to_ms, utc_offset_min, reason) "
                                    "VALUES (%1, %2, 60, 'otro programa lo tiene bloqueado desde "
                                    "hace más de 1 s')")
                         .arg(Dec16At20)
                         .arg(Dec17At09)
                         .toUtf8()
                         .constData()),
             SQLITE_OK);
    // A fit of FSRS, as ajustar records one: the report says it and its evaluation.
    FsrsFitRecord fit = aFit();
    QCOMPARE(recordFsrsFit(db, fit), SQLITE_OK);
}

// What a run gave back. The code starts at -1, which none of the tests expects, so a result left
// unfilled cannot pass for a success.
struct Report {
    int code = -1;
    QString out;
    QString err;
};

// The command run in this process at the report's "now".
Report report(const ProgramFolder& folder, QStringList arguments, qint64 now = Dec17At18) {
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // Two prepends in reverse order: the program's name, added last, ends up first and the command
    // second, as on a real command line.
    arguments.prepend(QStringLiteral("estadisticas"));
    arguments.prepend(QStringLiteral("trasvelo-temario"));
    const std::function<QString()> programFolder = [&folder] { return folder.path(); };
    const temario::CommandRun run{arguments, out, err, programFolder};
    Report r;
    r.code = temario::estadisticasAt(run, now, Madrid);
    // The folder's path is different in each run, so it is replaced by a fixed word before any
    // comparison. The path ends in a slash, hence the slash in "CARPETA/"; without it the expected
    // texts would not match.
    r.out = QString::fromUtf8(out.data()).replace(folder.path(), QStringLiteral("CARPETA/"));
    r.err = QString::fromUtf8(err.data()).replace(folder.path(), QStringLiteral("CARPETA/"));
    return r;
}

QString golden(const QString& name) {
    QFile f(goldenDir() + name);
    // A golden file that cannot be opened gives a text naming it, which differs from any report,
    // so the comparison fails and says which file is wanted.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing golden file %1>").arg(name);
    return QString::fromUtf8(f.readAll());
}

// What the page holds: each table's rows (cells joined by "|", header row first) by its id,
// the SVG charts in order, and the element that follows each chart's figure.
struct Page {
    // Empty when the page is well-formed XML; otherwise the line and the parser's message. The
    // rest then holds what was read up to that point.
    QString error;
    QMap<QString, QStringList> tables;
    int svgs = 0;
    // Compared along with `svgs`: two charts in a row with no table between them add a single id
    // here, so the list would come out shorter than the count.
    QStringList tableAfterSvg; // the id of the first table after each SVG
    QStringList svgTitles;     // the <title> tooltips of the charts
    bool script = false;
    QStringList links; // every href and src
};

// Reads the page in one pass, keeping in a few flags where it stands. A cell is added to the row
// at its end tag, a row to its table at </tr>. Rows of a table without an id are dropped, and
// tables inside tables are not told apart.
Page parse(const QByteArray& html) {
    Page page;
    QXmlStreamReader xml(html);
    QString table;
    QStringList row;
    QString text;
    bool inCell = false;
    bool inSvgTitle = false;
    bool waitingForTable = false;
    int svgDepth = 0;
    // atEnd() is also true after an error, so a malformed page ends the loop; hasError() below
    // tells the two cases apart.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString n = xml.name().toString();
            // Looked for on every element, not just links, images or style sheets. name() leaves
            // out the prefix, so an xlink:href inside a chart is found as well.
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("href") || a.name() == QLatin1String("src"))
                    page.links << a.value().toString();
            if (n == QLatin1String("script"))
                page.script = true;
            if (n == QLatin1String("svg")) {
                ++page.svgs;
                // Lets a <title> inside a chart, which is a tooltip, be told from the page's own
                // <title> in the head, met at depth 0.
                ++svgDepth;
                waitingForTable = true;
            } else if (n == QLatin1String("title") && svgDepth > 0) {
                inSvgTitle = true;
                text.clear();
            } else if (n == QLatin1String("table")) {
                // Cells and rows that follow belong to this id until </table>. If a chart came
                // before with no table since, this is the table that stands under it.
                table = xml.attributes().value(QLatin1String("id")).toString();
                if (waitingForTable)
                    page.tableAfterSvg << table;
                waitingForTable = false;
            } else if (n == QLatin1String("tr")) {
                row.clear();
            } else if (n == QLatin1String("td") || n == QLatin1String("th")) {
                // Header and data cells are treated alike, so a table's first row is its headings
                // and the tests skip it with mid(1). The same `text` serves cells and tooltips,
                // which requires that no chart sits inside a cell.
                inCell = true;
                text.clear();
            }
        } else if (xml.isCharacters()) {
            // Appended, not assigned: the parser may give the text of one cell in several pieces,
            // for instance around an inner element.
            if (inCell || inSvgTitle)
                text += xml.text();
        } else if (xml.isEndElement()) {
            const QString n = xml.name().toString();
            if (n == QLatin1String("svg"))
                --svgDepth;
            else if (n == QLatin1String("title") && inSvgTitle) {
                page.svgTitles << text;
                inSvgTitle = false;
            } else if (n == QLatin1String("td") || n == QLatin1String("th")) {
                row << text;
                inCell = false;
            } else if (n == QLatin1String("tr") && !table.isEmpty()) {
                page.tables[table] << row.join(QLatin1Char('|'));
            } else if (n == QLatin1String("table")) {
                table.clear();
            }
        }
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

// The lines of the terminal's report that follow "Name" up to the next blank line.
QStringList blockOf(const QString& text, const QString& heading) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The heading must be the whole line, without indentation, so a topic's name inside a sentence
    // does not match. When it is missing indexOf gives -1 and the loop's `at >= 0` returns an
    // empty list, which callers take as a failure.
    const qsizetype at = lines.indexOf(heading);
    QStringList block;
    for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
        block << lines[i].trimmed();
    return block;
}

// Answers given in sessions of their own through the program's journal: each at its time,
// in Madrid, to a question of a topic, right or wrong.
class Answers {
  public:
    explicit Answers(const ProgramFolder& folder) : path_(folder.path()), journal_(path_) {
        journal_.setClock(&clock_);
    }
    ~Answers() { journal_.waitForUpkeep(); }
    void add(qint64 at, const QString& topic, int record, QuestionIdentity question, bool right,
             StudyKind kind = StudyKind::Session) {
        clock_.now = at;
        journal_.beginSession(kind, topic);
        journal_.recordAnswer(record, question,
                              right ? ChosenAnswer::Right : ChosenAnswer::FirstWrong, 1, 2000);
        journal_.endSession(SessionEnd::Finished);
    }

  private:
    QString path_; // the journal keeps a reference to it
    FakeJournalClock clock_{Dec17At18, Madrid};
    StudyJournal journal_;
};

constexpr qint64 DayMs = 86400000;

// The identity of record `n` (from 1) of a topic's bytes.
QuestionIdentity recordIdentity(const QByteArray& topic, int n) {
    return questionIdentity(
        topic.mid(qsizetype(n - 1) * RegPre::RecordLength, RegPre::RecordLength));
}

} // namespace

class TestStudyReport : public QObject {
    Q_OBJECT
  private slots:
    void terminalReportIsGolden();
    void pageIsValidAndAgreesWithTheTerminal();
    void reportOfNamedTopicsAndSince_data();
    void reportOfNamedTopicsAndSince();
    void aJournalThatCannotBeRead_data();
    void aJournalThatCannotBeRead();
    void commandLine_data();
    void commandLine();
    void htmlReplacesOnlyAReport();
    void abrirHandsThePageToTheBrowser();
    void companionsTopicsCountForTheirSources();
    void theLastDaysEndSevenAndThirtyDaysBack();
    void sinceTakesTheStudentsDay();
    void theReportSaysWhichParametersTheScheduleUses_data();
    void theReportSaysWhichParametersTheScheduleUses();
    void aStudyDayEndsAtFour_data();
    void aStudyDayEndsAtFour();
    void aSittingCountsForItsExamAlone();
    void theLongestStreakAndAHole();
    void theMostFailedWithTheirExplanations();
    void theExpectedScoreOverTime();
    void trueRetentionTakesTheDaysFirstAnswerToADueQuestion();
};

void TestStudyReport::terminalReportIsGolden() {
    ProgramFolder folder;
    writeStudy(folder);
    // A failure inside writeStudy does not stop this function by itself.
    if (QTest::currentTestFailed())
        return;
    const Report r = report(folder, {});
    // The error text is compared before the code and the output, so a failing run shows its own
    // message first.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, golden(QStringLiteral("estadisticas.txt")));
}

void TestStudyReport::pageIsValidAndAgreesWithTheTerminal() {
    ProgramFolder folder;
    writeStudy(folder);
    if (QTest::currentTestFailed())
        return;
    const Report text = report(folder, {});
    const Report r =
        report(folder, {QStringLiteral("--html"), folder.file(QStringLiteral("informe.html"))});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("CARPETA/informe.html: informe escrito\n"));
    const QByteArray html = folder.readBytes(QStringLiteral("informe.html"));

    // Well-formed XHTML, self-contained: nothing linked, no script.
    const Page page = parse(html);
    QCOMPARE(page.error, QString());
    QVERIFY(!page.script);
    QCOMPARE(page.links, QStringList());
    QVERIFY(!html.contains("http://") || html.count("http://") == html.count("http://www.w3.org/"));
    QVERIFY(!html.contains("https://"));
    QVERIFY(html.contains("<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"es\""));
    QVERIFY(html.contains("<title>Estadísticas de estudio del 17 dic 2026</title>"));

    // HTML as a validator reads it: tidy finds neither errors nor warnings.
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    QVERIFY2(!tidy.isEmpty(), "tidy is missing (./dev installs it)");
    QProcess check;
    check.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-quiet"),
                       folder.file(QStringLiteral("informe.html"))});
    QVERIFY(check.waitForFinished(60000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());

    // One SVG per chart, each with its table under it.
    QCOMPARE(page.svgs, 7);
    QCOMPARE(
        page.tableAfterSvg,
        QStringList({QStringLiteral("respuestas-por-dia"), QStringLiteral("aciertos-por-semana"),
                     QStringLiteral("preguntas-por-temario"), QStringLiteral("retencion-real"),
                     QStringLiteral("tocan-30-dias"), QStringLiteral("estabilidad"),
                     QStringLiteral("probabilidad-de-recordar")}));

    // The numbers of the topics, as the terminal gives them.
    const QStringList topics = page.tables.value(QStringLiteral("temarios"));
    QCOMPARE(topics.size(), 4);
    for (const QString& row : topics.mid(1)) {
        const QStringList cells = row.split(QLatin1Char('|'));
        const QStringList block = blockOf(text.out, cells[0]);
        QVERIFY2(!block.isEmpty(), qPrintable(cells[0]));
        QCOMPARE(
            block[0],
            QStringLiteral("preguntas: %1, respondidas alguna vez: %2").arg(cells[1], cells[2]));
        if (block.value(1) == QLatin1String("sin respuestas")) {
            QCOMPARE(cells[3], QStringLiteral("sin respuestas"));
            continue;
        }
        QCOMPARE(block.mid(1),
                 QStringList({QStringLiteral("aciertos: ") + cells[3],
                              QStringLiteral("aciertos en los últimos 7 días: ") + cells[4],
                              QStringLiteral("aciertos en los últimos 30 días: ") + cells[5],
                              QStringLiteral("mediana del tiempo de respuesta: ") + cells[6],
                              QStringLiteral("último día de estudio: ") + cells[7]}));
    }
    const QStringList summary = page.tables.value(QStringLiteral("resumen"));
    QVERIFY(text.out.contains(QStringLiteral("Días de estudio: %1\n")
                                  .arg(summary.value(0).section(QLatin1Char('|'), 1))));
    QVERIFY(text.out.contains(QStringLiteral("Racha: %1 seguidos (la más larga: %2)\n")
                                  .arg(summary.value(1).section(QLatin1Char('|'), 1),
                                       summary.value(2).section(QLatin1Char('|'), 1))));
    QVERIFY(text.out.contains(QStringLiteral("Respuestas: %1, acertadas: %2\n")
                                  .arg(summary.value(3).section(QLatin1Char('|'), 1),
                                       summary.value(4).section(QLatin1Char('|'), 1))));
    // The most failed, in the same order with the same counts.
    const QStringList failed = page.tables.value(QStringLiteral("mas-falladas")).mid(1);
    QCOMPARE(failed.size(), 4);
    for (const QString& row : failed) {
        const QStringList c = row.split(QLatin1Char('|'));
        QVERIFY2(text.out.contains(QStringLiteral("%1. %2 (%3, pregunta %4): %5 fallo")
                                       .arg(c[0].rightJustified(4), c[1], c[2], c[3], c[4])),
                 qPrintable(row));
    }

    // The fit and its evaluation, as the terminal says them.
    QVERIFY(text.out.contains(QStringLiteral("\nParámetros de FSRS: ajustados el 16 dic 2026, "
                                             "10:30 a 3200 respuestas (los 21).\n")));
    const QStringList fitRows = page.tables.value(QStringLiteral("ajuste"));
    QCOMPARE(fitRows, QStringList({"Parámetros|Pérdida logarítmica|RMSE (bins)",
                                   "por defecto|0,3729|0,0375", "ajustados|0,3726|0,0360",
                                   "ajustados sin contar el azar|0,3733|0,0406"}));
    for (const QString& row : fitRows.mid(2)) {
        const QStringList c = row.split(QLatin1Char('|'));
        QVERIFY2(text.out.contains(QRegularExpression(
                     QStringLiteral("\n    %1 +%2 +%3\n").arg(c[0], c[1], c[2]))),
                 qPrintable(row));
    }

    // The charts' tables hold what the journal holds.
    QCOMPARE(page.tables.value(QStringLiteral("respuestas-por-dia")),
             QStringList({"Día|Respuestas", "1 nov 2026|4", "15 dic 2026|7", "16 dic 2026|3",
                          "17 dic 2026|3"}));
    QCOMPARE(page.tables.value(QStringLiteral("aciertos-por-semana")),
             QStringList({"Semana del|Ciencias.pre|Historia.pre", "26 oct 2026|—|50 % (2 de 4)",
                          "14 dic 2026|40 % (2 de 5)|71 % (5 de 7)"}));
    QCOMPARE(page.tables.value(QStringLiteral("preguntas-por-temario")),
             QStringList({"Temario|Preguntas|Acertadas la última vez|Falladas la última vez|Nuevas",
                          "Ciencias.pre|3|1|2|0", "Historia.pre|4|3|1|0", "Vacio.pre|0|0|0|0"}));
    // The scheduler's figures, as the terminal gives them. True retention: of the day's first
    // answers in a session to questions due that day, the right ones: on 15 dic the four of
    // Historia (3 right), on 16 dic Ciencias 1 (wrong; Ciencias 2 was not due, Ciencias 3
    // new), on 17 dic Historia 2 (wrong) and 3 (right); the repetition left out.
    QCOMPARE(page.tables.value(QStringLiteral("retencion-real")),
             QStringList({"Semana|Acertadas", "Semana del 14 dic 2026|57 % (4 de 7)"}));
    QVERIFY(text.out.contains(QStringLiteral("  retención real en las últimas 4 semanas (primeras "
                                             "respuestas del día a preguntas que tocaban, sin "
                                             "repeticiones): 57 % (4 de 7)\n")));
    const QStringList due = page.tables.value(QStringLiteral("tocan-30-dias"));
    QCOMPARE(due.size(), 31);
    QCOMPARE(due[1], QStringLiteral("Hoy, 17 dic 2026 (con las atrasadas)|2"));
    int dueIn30 = 0;
    for (const QString& row : due.mid(1))
        dueIn30 += row.section(QLatin1Char('|'), 1).toInt();
    QVERIFY(text.out.contains(
        QStringLiteral("  preguntas que tocan: 2 hoy (con las atrasadas), 4 en los próximos 7 "
                       "días, %1 en los próximos 30\n")
            .arg(dueIn30)));
    QStringList stability;
    for (const QString& row : page.tables.value(QStringLiteral("estabilidad")).mid(1))
        if (!row.endsWith(QLatin1String("|0")))
            stability << row.section(QLatin1Char('|'), 0, 0) + QStringLiteral(": ") +
                             row.section(QLatin1Char('|'), 1);
    QVERIFY2(text.out.contains(QStringLiteral("  estabilidad: ") +
                               stability.join(QStringLiteral("; ")) + QLatin1Char('\n')),
             qPrintable(stability.join(QLatin1Char(';'))));
    int recalled = 0;
    for (const QString& row : page.tables.value(QStringLiteral("probabilidad-de-recordar")).mid(1))
        recalled += row.section(QLatin1Char('|'), 1).toInt();
    QCOMPARE(recalled, 7); // every question of the topics answered, once each
    QVERIFY(page.tables.value(QStringLiteral("resumen"))
                .contains(QStringLiteral("Conocimiento estimado (la suma de la probabilidad de "
                                         "recordar cada pregunta hoy)|6,5 de 7 preguntas")));
    // And the charts say it too: a day of the heat map, a week of a line, a bar.
    QVERIFY(page.svgTitles.contains(QStringLiteral("15 dic 2026: 7 respuestas")));
    QVERIFY(page.svgTitles.contains(QStringLiteral("14 dic 2026: 0 respuestas")));
    QVERIFY(page.svgTitles.contains(
        QStringLiteral("Historia.pre, semana del 26 oct 2026: 50 % (2 de 4)")));
    QVERIFY(page.svgTitles.contains(QStringLiteral("Ciencias.pre: 2 falladas la última vez")));
    // Days after today are not drawn: the last day of the map is today.
    QVERIFY(!page.svgTitles.contains(QStringLiteral("18 dic 2026: 0 respuestas")));
    // The gap is said on the page as on the terminal.
    const QString gap = QStringLiteral("Pueden faltar respuestas del 16 dic 2026, 20:00 al 17 dic "
                                       "2026, 09:00 (otro programa lo tiene bloqueado desde hace "
                                       "más de 1 s).");
    QVERIFY(text.out.contains(gap));
    QVERIFY(QString::fromUtf8(html).contains(gap));
}

void TestStudyReport::reportOfNamedTopicsAndSince_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // lines the report holds

    // Both arguments name the same topic, in different case and with or without the ending, and it
    // must appear once. Its last answers are from 16 Dec, yet the streak of 2 days still stands on
    // the 17th: a day not yet studied does not break it.
    QTest::newRow("one topic, named without .pre and with it")
        << QStringList{QStringLiteral("ciencias"), QStringLiteral("Ciencias.pre")}
        << QStringList{"Ciencias.pre", "  aciertos: 40 % (2 de 5)", "Días de estudio: 2",
                       "Racha: 2 días seguidos (la más larga: 2 días)",
                       "Respuestas: 5, acertadas: 40 % (2 de 5)"};
    // The day given is included. From 16 Dec there are 3 answers of Ciencias.pre, 2 of
    // Historia.pre and the one of the deleted topic: 6, with 1 + 1 + 0 = 2 right, 33 %.
    QTest::newRow("from a day on")
        << QStringList{QStringLiteral("--desde"), QStringLiteral("2026-12-16")}
        << QStringList{"Respuestas desde el 16 dic 2026",
                       "  aciertos: 33 % (1 de 3)",
                       "  aciertos: 50 % (1 de 2)",
                       "Días de estudio: 2",
                       "Respuestas: 6, acertadas: 33 % (2 de 6)",
                       "Respuestas a preguntas que ya no están en ningún temario: 1"};
    // The "@" stands for the folder, which does not exist yet when the rows are made; the test
    // puts its path there.
    QTest::newRow("a topic by its path, a day later")
        << QStringList{QStringLiteral("@Historia.pre"), QStringLiteral("--desde"),
                       QStringLiteral("2026-12-17")}
        << QStringList{"Historia.pre", "  aciertos: 50 % (1 de 2)", "Días de estudio: 1",
                       "Racha: 1 día (la más larga: 1 día)"};
}

void TestStudyReport::reportOfNamedTopicsAndSince() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    ProgramFolder folder;
    writeStudy(folder);
    if (QTest::currentTestFailed())
        return;
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@")), folder.path());
    const Report r = report(folder, arguments);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // Whole lines are compared, indentation included, but not their order: "  aciertos: 50 % (1 de
    // 2)" would be found under any topic.
    for (const QString& line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + r.out));
    // Applies to the first row alone: the other topic stays out, and the heading, between line
    // breaks, appears once although the topic was named twice.
    if (arguments.contains(QStringLiteral("ciencias"))) {
        QVERIFY(!r.out.contains(QStringLiteral("Historia.pre")));
        QCOMPARE(r.out.count(QStringLiteral("\nCiencias.pre\n")), 1);
    }
}

void TestStudyReport::aJournalThatCannotBeRead_data() {
    QTest::addColumn<QByteArray>("journal"); // what historial.sqlite holds; "" for none
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");

    // Having no journal yet is not a failure: the notice goes to the error output, but the code is
    // 0 and a report is still written.
    QTest::newRow("none yet") << QByteArray() << 0
                              << "trasvelo-temario: todavía no hay historial en CARPETA/: se "
                                 "empieza con la primera sesión de preguntas\n";
    // Forty lines of 25 bytes make 1000, well over the 100 bytes of an SQLite header, so the file
    // is rejected for what it holds and not for being short.
    QTest::newRow("not an SQLite file")
        << QByteArray("Esto no es un historial.\n").repeated(40) << 1
        << "trasvelo-temario: el historial CARPETA/historial.sqlite está dañado (no es un archivo "
           "de SQLite): el programa lo apartará en su próxima sesión y empezará otro\n";
    // "newer" is a mark, not the contents of the file: the test builds a real database when it
    // sees it.
    QTest::newRow("newer version")
        << QByteArray("newer") << 1
        << QStringLiteral("trasvelo-temario: no se puede leer el historial "
                          "CARPETA/historial.sqlite: es de una versión más nueva de Trasvelo "
                          "(esquema %1; esta versión conoce hasta el %2)\n")
               .arg(JournalSchemaVersion + 1)
               .arg(JournalSchemaVersion);
}

void TestStudyReport::aJournalThatCannotBeRead() {
    QFETCH(QByteArray, journal);
    QFETCH(int, code);
    QFETCH(QString, error);
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1)});
    if (journal == "newer") {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(folder.file(JournalFileName)).constData(), &db),
                 SQLITE_OK);
        // One version above the one this program knows, worked out from the constant so that the
        // row still holds when the schema grows.
        const QByteArray newer = "PRAGMA application_id = 1416786806; PRAGMA user_version = " +
                                 QByteArray::number(JournalSchemaVersion + 1) +
                                 "; CREATE TABLE futuro(x)";
        sqlite3_exec(db, newer.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else if (!journal.isEmpty()) {
        folder.writeBytes(JournalFileName, journal);
    }
    // Taken once the database is closed, so that it is the finished file that the later comparison
    // uses.
    const QByteArray before = folder.readBytes(JournalFileName);
    const Report r = report(folder, {});
    QCOMPARE(r.err, error);
    QCOMPARE(r.code, code);
    if (code == 0)
        QVERIFY(r.out.contains(QStringLiteral("Todavía no hay respuestas en el historial.")));
    else
        QCOMPARE(r.out, QString());
    // A report never makes, changes or sets aside a journal.
    QCOMPARE(folder.readBytes(JournalFileName), before);
    // Matching on part of the name also catches files beside the journal, such as SQLite's -wal or
    // -journal, or a copy set aside under another name.
    QCOMPARE(QDir(folder.path())
                 .entryList(QDir::Files | QDir::Hidden)
                 .filter(QStringLiteral("historial")),
             journal.isEmpty() ? QStringList() : QStringList{JournalFileName});
}

void TestStudyReport::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");

    QTest::newRow("a day that is no date")
        << QStringList{"--desde", "2026-02-30"} << 2
        << "trasvelo-temario: fecha no válida: «2026-02-30» (escríbala AAAA-MM-DD, p. ej. "
           "2026-12-01)\n«trasvelo-temario estadisticas --help» explica la orden.\n";
    QTest::newRow("a day in another form")
        << QStringList{"--desde", "17/12/2026"} << 2
        << "trasvelo-temario: fecha no válida: «17/12/2026» (escríbala AAAA-MM-DD, p. ej. "
           "2026-12-01)\n«trasvelo-temario estadisticas --help» explica la orden.\n";
    QTest::newRow("--html and --abrir")
        << QStringList{"--html", "x.html", "--abrir"} << 2
        << "trasvelo-temario: --html y --abrir no van juntas\n«trasvelo-temario estadisticas "
           "--help» explica la orden.\n";
    QTest::newRow("an unknown option")
        << QStringList{"--hasta", "2026-12-01"} << 2
        << "trasvelo-temario: opción desconocida de «estadisticas»: hasta\n«trasvelo-temario "
           "estadisticas --help» explica la orden.\n";
    QTest::newRow("a topic that is not there")
        << QStringList{"Geografia"} << 1
        << "trasvelo-temario: no hay ningún temario «Geografia» en CARPETA/\n";
}

void TestStudyReport::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, error);
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1)});
    // The folder has a topic but no journal, and none of the expected errors mentions that: these
    // faults must be reported before, and instead of, the notice that there is no journal yet.
    TemarioRun r = runTemario(
        QStringList{QStringLiteral("estadisticas"), QStringLiteral("--carpeta"), folder.path()} +
        arguments);
    QCOMPARE(r.err.replace(folder.path(), QStringLiteral("CARPETA/")), error);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, QByteArray());
}

void TestStudyReport::htmlReplacesOnlyAReport() {
    ProgramFolder folder;
    writeStudy(folder);
    if (QTest::currentTestFailed())
        return;
    const QString page = folder.file(QStringLiteral("informe.html"));
    const QStringList arguments{QStringLiteral("estadisticas"), QStringLiteral("--carpeta"),
                                folder.path(), QStringLiteral("--html"), page};
    TemarioRun r = runTemario(arguments);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QVERIFY(readFile(page).startsWith("<!DOCTYPE html>"));
    // An earlier report is replaced...
    folder.writeBytes(QStringLiteral("informe.html"), readFile(page).replace("Resumen", "Viejo"));
    // The page on disk has had "Resumen" changed to "Viejo", yet it must still be recognised as a
    // report. Finding "Resumen" again shows that it was really written anew and not just left
    // alone.
    r = runTemario(arguments);
    QCOMPARE(r.code, 0);
    QVERIFY(readFile(page).contains("Resumen"));
    // ...anything else is not.
    folder.writeBytes(QStringLiteral("informe.html"), "<html><body>Mis notas</body></html>");
    r = runTemario(arguments);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.replace(folder.path(), QStringLiteral("CARPETA/")),
             QStringLiteral("trasvelo-temario: ya existe CARPETA/informe.html y no es un informe "
                            "de estadísticas: no se reemplaza\n"));
    QCOMPARE(readFile(page), QByteArray("<html><body>Mis notas</body></html>"));
    // A refusal must leave nothing half done either: no entry with ".trasvelo" in its name remains
    // in the folder.
    QCOMPARE(entries(folder).filter(QStringLiteral(".trasvelo")), QStringList());
}

void TestStudyReport::abrirHandsThePageToTheBrowser() {
    // The desktop's browser stands here as an xdg-open of the test's, first on the PATH, that
    // records what it was given and the page it found.
    ProgramFolder folder;
    writeStudy(folder);
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("abierto"));
    {
        QFile fake(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // The script notes the page's permissions, the number of arguments with the first of them,
        // and the page itself. It writes to a .tmp file and renames it at the end, so once the
        // record exists it is complete; the test waits for nothing more than that.
        fake.write("#!/bin/sh\nstat -c %a \"$1\" > \"" + QFile::encodeName(record) +
                   ".tmp\"\necho \"$#\" \"$1\" >> \"" + QFile::encodeName(record) +
                   ".tmp\"\ncat \"$1\" >> \"" + QFile::encodeName(record) + ".tmp\"\nmv \"" +
                   QFile::encodeName(record) + ".tmp\" \"" + QFile::encodeName(record) + "\"\n");
        // Closed before it is run: this writes out what is buffered, and Linux refuses to execute
        // a file that is still open for writing.
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QTemporaryDir tmp;
    // The script's folder goes first on the PATH, ahead of any real xdg-open, with the rest kept
    // because the script needs sh, stat, cat and mv. TMPDIR sends the page to a folder that is
    // removed with the test.
    const TemarioRun r = runTemarioAt(
        temarioExecutable(),
        {QStringLiteral("estadisticas"), QStringLiteral("--carpeta"), folder.path(),
         QStringLiteral("--abrir")},
        {QStringLiteral("PATH=") + bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"),
         QStringLiteral("TMPDIR=") + tmp.path()});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // The run does not wait for the browser; the browser gets the page.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
    const QByteArray got = readFile(record);
    const QList<QByteArray> lines = got.split('\n');
    // Only the user may read or write the page, even though it lies in a temporary folder.
    QCOMPARE(lines.value(0), QByteArray("600"));
    // The second line is the argument count, a space and the path, so the path starts at the third
    // character. The count of 1 checked next shows that the path arrived as a single argument.
    const QByteArray path = lines.value(1).mid(2);
    QCOMPARE(lines.value(1).left(2), QByteArray("1 "));
    QVERIFY2(path.startsWith(QFile::encodeName(tmp.path()) + "/trasvelo-estadisticas-") &&
                 path.endsWith(".html"),
             path.constData());
    QCOMPARE(r.out, path + ": informe abierto en el navegador\n");
    QVERIFY(got.contains("<title>Estadísticas de estudio del "));
    QVERIFY(got.contains("<meta name=\"generator\" content=\"trasvelo-temario estadisticas\"/>"));
    // The page stays for the browser to read after the command has ended.
    QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));
}

// What the companion wrote for the student to answer ("Repaso de hoy.pre", "Simulacro.pre")
// is no topic of the report while it holds what was written: its answers count for the topic
// its questions came from. Changed by the user, it is a topic like any other.
void TestStudyReport::companionsTopicsCountForTheirSources() {
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"),
                      {historia(1), historia(2), historia(3), historia(4)});
    const QStringList in{QStringLiteral("--carpeta"), folder.path()};
    QCOMPARE(
        runTemario(QStringList{"simulacro", "Historia", "--preguntas", "2", "--semilla", "1"} + in)
            .code,
        0);
    QCOMPARE(runTemario(QStringList{"repaso", "Historia"} + in).code, 0);
    const QByteArray exam = folder.readBytes(QStringLiteral("Simulacro.pre"));
    const QByteArray review = folder.readBytes(QStringLiteral("Repaso de hoy.pre"));
    QCOMPARE(review.size(), 4 * RegPre::RecordLength);
    {
        Answers a(folder);
        a.add(Dec17At09, QStringLiteral("Simulacro.pre"), 1, recordIdentity(exam, 1), true);
        a.add(Dec17At09 + 60000, QStringLiteral("Simulacro.pre"), 2, recordIdentity(exam, 2),
              false);
        a.add(Dec17At12, QStringLiteral("Repaso de hoy.pre"), 3, recordIdentity(review, 3), true);
    }
    Report r = report(folder, {});
    QCOMPARE(r.code, 0);
    QVERIFY2(!r.out.contains(QStringLiteral("Simulacro.pre")), qPrintable(r.out));
    QVERIFY2(!r.out.contains(QStringLiteral("Repaso de hoy.pre")), qPrintable(r.out));
    QCOMPARE(blockOf(r.out, QStringLiteral("Historia.pre")).mid(0, 2),
             QStringList({QStringLiteral("preguntas: 4, respondidas alguna vez: 3"),
                          QStringLiteral("aciertos: 67 % (2 de 3)")}));
    QVERIFY(r.out.contains(QStringLiteral("Respuestas: 3, acertadas: 67 % (2 de 3)\n")));
    const Report page = report(folder, {QStringLiteral("--html"), folder.file("informe.html")});
    QCOMPARE(page.code, 0);
    const Page parsed = parse(folder.readBytes(QStringLiteral("informe.html")));
    QCOMPARE(parsed.tables.value(QStringLiteral("temarios")).size(), 2);
    // A mock exam the user changed in the program is the user's topic.
    QByteArray changed = exam;
    changed[RegPre::FieldLength * 2] = 'X';
    folder.writeBytes(QStringLiteral("Simulacro.pre"), changed);
    r = report(folder, {});
    QVERIFY2(r.out.contains(QStringLiteral("\nSimulacro.pre\n")), qPrintable(r.out));
}

// The last 7 days are today and the 6 before it: an answer exactly 7 days back (and 30 for
// the last 30 days) is outside.
void TestStudyReport::theLastDaysEndSevenAndThirtyDaysBack() {
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1)});
    const QuestionIdentity q = identityOf(historia(1));
    {
        Answers a(folder);
        a.add(Dec17At18 - 30 * DayMs, QStringLiteral("Historia.pre"), 1, q, false);
        a.add(Dec17At18 - 29 * DayMs, QStringLiteral("Historia.pre"), 1, q, true);
        a.add(Dec17At18 - 7 * DayMs, QStringLiteral("Historia.pre"), 1, q, false);
        a.add(Dec17At18 - 6 * DayMs, QStringLiteral("Historia.pre"), 1, q, true);
    }
    const Report r = report(folder, {});
    QCOMPARE(r.code, 0);
    const QStringList block = blockOf(r.out, QStringLiteral("Historia.pre"));
    QCOMPARE(block.value(2), QStringLiteral("aciertos en los últimos 7 días: 100 % (1 de 1)"));
    QCOMPARE(block.value(3), QStringLiteral("aciertos en los últimos 30 días: 67 % (2 de 3)"));
}

// --desde is the student's study day, from 4:00 in Madrid: an answer at 04:30 on that date
// (03:30 UTC) is of that day; one at 03:30 on that date is of the day before.
void TestStudyReport::sinceTakesTheStudentsDay() {
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1)});
    const QuestionIdentity q = identityOf(historia(1));
    constexpr qint64 Dec17At0430 = Dec17At09 - 4 * 3600000 - 1800000;
    {
        Answers a(folder);
        a.add(Dec17At0430 - 3600000, QStringLiteral("Historia.pre"), 1, q, false);
        a.add(Dec17At0430, QStringLiteral("Historia.pre"), 1, q, true);
    }
    const Report r = report(folder, {QStringLiteral("--desde"), QStringLiteral("2026-12-17")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Respuestas: 1, acertadas: 100 % (1 de 1)\n")),
             qPrintable(r.out));
}

// The report's line on FSRS's parameters: never fitted; fitted on too few answers (the
// defaults kept, and nothing to evaluate); fitted by repaso itself.
void TestStudyReport::theReportSaysWhichParametersTheScheduleUses_data() {
    QTest::addColumn<int>("stage"); // -1: no fit
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("said");
    QTest::newRow("never fitted")
        << -1 << false
        << "\nParámetros de FSRS: los de por defecto, sin ajustar todavía («trasvelo-temario "
           "ajustar» los ajusta a sus respuestas).\n";
    QTest::newRow("too few answers")
        << 0 << false
        << "\nParámetros de FSRS: los de por defecto; el último ajuste, el 16 dic 2026, 10:30, "
           "tenía 90 respuestas de las que aprender (hacen falta 256).\n  Aún hay muy pocas "
           "respuestas para evaluar el ajuste.\n";
    QTest::newRow("by repaso, the first four")
        << 1 << true
        << "\nParámetros de FSRS: ajustados el 16 dic 2026, 10:30 por «trasvelo-temario repaso» "
           "a 300 respuestas (solo las estabilidades iniciales).\n  Aún hay muy pocas respuestas "
           "para evaluar el ajuste.\n";
}

void TestStudyReport::theReportSaysWhichParametersTheScheduleUses() {
    QFETCH(int, stage);
    QFETCH(bool, automatic);
    QFETCH(QString, said);
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1)});
    {
        Answers a(folder);
        a.add(Dec17At12, QStringLiteral("Historia.pre"), 1, identityOf(historia(1)), true);
    }
    if (stage >= 0) {
        SqliteDatabase db;
        QCOMPARE(
            int(openJournal(db, folder.file(JournalFileName), JournalAccess::Record, 1000).state),
            int(JournalOpening::Ready));
        FsrsFitRecord fit = aFit();
        fit.stage = stage;
        fit.automatic = automatic;
        fit.answers = 300;
        fit.learned = 90;
        fit.testAnswers = 0;
        QCOMPARE(recordFsrsFit(db, fit), SQLITE_OK);
    }
    const Report r = report(folder, {});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.endsWith(said), qPrintable(r.out));
    const Report page =
        report(folder, {QStringLiteral("--html"), folder.file(QStringLiteral("informe.html"))});
    QCOMPARE(page.code, 0);
    QVERIFY(QString::fromUtf8(folder.readBytes(QStringLiteral("informe.html")))
                .contains(QStringLiteral("<h2>Parámetros de FSRS</h2><p>%1</p>")
                              .arg(said.section(QLatin1Char('\n'), 1, 1))));
}

// A study day ends at 4:00: answers at 23:58 and 00:02 are one day of study, at 03:59 and
// 04:00 two, for the days studied and the streak alike (the report made at 18:00 on the 17th).
void TestStudyReport::aStudyDayEndsAtFour_data() {
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("streak");
    constexpr qint64 Dec17At0000 = Dec17At09 - 9 * 3600000;
    constexpr qint64 Minute = 60000;
    QTest::newRow("23:58 and 00:02")
        << Dec17At0000 - 2 * Minute << Dec17At0000 + 2 * Minute << "Días de estudio: 1"
        << "Racha: 1 día (la más larga: 1 día)";
    QTest::newRow("03:59 and 04:00")
        << Dec17At0000 + 239 * Minute << Dec17At0000 + 240 * Minute << "Días de estudio: 2"
        << "Racha: 2 días seguidos (la más larga: 2 días)";
}

void TestStudyReport::aStudyDayEndsAtFour() {
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(QString, days);
    QFETCH(QString, streak);
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1)});
    const QuestionIdentity q = identityOf(historia(1));
    {
        Answers a(folder);
        a.add(first, QStringLiteral("Historia.pre"), 1, q, true);
        a.add(second, QStringLiteral("Historia.pre"), 1, q, true);
    }
    const Report r = report(folder, {});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(days + QLatin1Char('\n')), qPrintable(r.out));
    QVERIFY2(r.out.contains(streak + QLatin1Char('\n')), qPrintable(r.out));
}

// Two mock exams of the same question written in turn, one sitting after the second: it is
// the second's, and the first lists none.
void TestStudyReport::aSittingCountsForItsExamAlone() {
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1)});
    const QStringList exam{"simulacro", "Historia", "--preguntas", "1", "--carpeta", folder.path()};
    QCOMPARE(runTemario(exam + QStringList{"--semilla", "1"}).code, 0);
    QTest::qWait(20); // the two are written at different milliseconds
    QCOMPARE(runTemario(exam + QStringList{"--semilla", "2"}).code, 0);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        Answers a(folder);
        a.add(now + 1000, QStringLiteral("Simulacro.pre"), 1, identityOf(historia(1)), true);
    }
    const Report r = report(folder, {QStringLiteral("--simulacro")}, now + 3600000);
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QStringList under; // what each exam lists, by its seed
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Simulacro del ")))
            under << line.section(QStringLiteral("semilla "), 1) + QLatin1Char(':');
        else if (line.startsWith(QLatin1String("  ")) && !under.isEmpty())
            under.last() += line.contains(QStringLiteral(": "))
                                ? line.section(QStringLiteral(": "), 1) // after its moment
                                : line.trimmed();
    }
    QCOMPARE(under, QStringList({QStringLiteral("1:sin sesiones todavía"),
                                 QStringLiteral("2:10,00 sobre 10 (1 acierto, 0 fallos y 0 en "
                                                "blanco)")}));
}

// A streak past and longer than today's is the longest; a day without answers ends a streak.
void TestStudyReport::theLongestStreakAndAHole() {
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1)});
    const QuestionIdentity q = identityOf(historia(1));
    {
        Answers a(folder);
        for (const int daysBack : {9, 8, 7, 6, 5, /* 4 without answers */ 3, 2, 1, 0})
            a.add(Dec17At12 - daysBack * DayMs, QStringLiteral("Historia.pre"), 1, q, true);
    }
    const Report r = report(folder, {});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Días de estudio: 9\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Racha: 4 días seguidos (la más larga: 5 días)\n")),
             qPrintable(r.out));
}

// The teacher's explanations under the most failed questions that have one: whole, each
// line under the one before on the terminal, and a column of the page's table (only when one
// of them has one: the page of a study without them is as it was). A file of them that
// cannot be read is said, and the report is made without them.
void TestStudyReport::theMostFailedWithTheirExplanations() {
    ProgramFolder folder;
    writeStudy(folder);
    if (QTest::currentTestFailed())
        return;
    auto explanationOf = [](const Question& q, const QString& text) {
        RegPre r;
        r.set(q[0], q[1], q[2], q[3]);
        return explanations::explanationOf(r.toBytes(), text);
    };
    QCOMPARE(explanations::storeExplanations(
                 folder.path(),
                 {explanationOf(historia(2), QStringLiteral("La pintó en 1656.\nEstá en el "
                                                            "Prado & <no> es de Goya.")),
                  explanationOf(historia(3), QStringLiteral("Felipe II, en 1563."))},
                 explanations::Waiter::Companion)
                 .error,
             QString());
    const Report text = report(folder, {});
    QCOMPARE(text.err, QString());
    QStringList expected = golden(QStringLiteral("estadisticas.txt")).split(QLatin1Char('\n'));
    const qsizetype meninas = expected.indexOf(
        QStringLiteral("   1. «¿Quién pintó «Las meninas»?» (Historia.pre, pregunta 2): 3 fallos "
                       "de 4 respuestas"));
    QVERIFY(meninas > 0);
    expected.insert(meninas + 1, QStringLiteral("      Explicación: La pintó en 1656."));
    expected.insert(meninas + 2,
                    QStringLiteral("                   Está en el Prado & <no> es de Goya."));
    expected.insert(meninas + 6, QStringLiteral("      Explicación: Felipe II, en 1563."));
    QCOMPARE(text.out.split(QLatin1Char('\n')), expected);

    const Report r =
        report(folder, {QStringLiteral("--html"), folder.file(QStringLiteral("informe.html"))});
    QCOMPARE(r.code, 0);
    const Page page = parse(folder.readBytes(QStringLiteral("informe.html")));
    QCOMPARE(page.error, QString());
    const QStringList failed = page.tables.value(QStringLiteral("mas-falladas"));
    QCOMPARE(failed.size(), 5);
    QCOMPARE(failed.value(0), QStringLiteral("N.º|Pregunta|Temario|Número de pregunta|Fallos|"
                                             "Respuestas|Explicación"));
    QVERIFY2(failed.value(1).endsWith(
                 QStringLiteral("|3|4|La pintó en 1656.Está en el Prado & <no> es de Goya.")),
             qPrintable(failed.value(1)));
    QVERIFY2(failed.value(2).endsWith(QStringLiteral("|2|2|")), qPrintable(failed.value(2)));
    QVERIFY2(failed.value(4).endsWith(QStringLiteral("|1|3|Felipe II, en 1563.")),
             qPrintable(failed.value(4)));
    QVERIFY(folder.readBytes(QStringLiteral("informe.html"))
                .contains("<td>La pintó en 1656.<br/>Está en el Prado &amp; &lt;no&gt; es de "
                          "Goya.</td>"));
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    QProcess check;
    check.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-quiet"),
                       folder.file(QStringLiteral("informe.html"))});
    QVERIFY(check.waitForFinished(60000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());

    folder.writeBytes(explanations::FileName, "no es nuestro\n");
    QCOMPARE(report(folder, {QStringLiteral("--html"), folder.file(QStringLiteral("informe.html"))})
                 .code,
             0);
    // Without explanations, the table is as it always was.
    QCOMPARE(parse(folder.readBytes(QStringLiteral("informe.html")))
                 .tables.value(QStringLiteral("mas-falladas"))
                 .value(0),
             QStringLiteral("N.º|Pregunta|Temario|Número de pregunta|Fallos|Respuestas"));
    const Report without = report(folder, {});
    QCOMPARE(without.err, QStringLiteral("trasvelo-temario: aviso: no se leen las explicaciones de "
                                         "CARPETA/explicaciones.jsonl: no es un archivo de "
                                         "explicaciones de Trasvelo (su primera línea no lo "
                                         "dice)\n"));
    QCOMPARE(without.code, 0);
    QCOMPARE(without.out, golden(QStringLiteral("estadisticas.txt")));
}

// The test's class is declared in this .cpp and has Q_OBJECT, so the .moc file has to be included
// below for its slots to be found.
QTEST_MAIN(TestStudyReport)
#include "test_study_report.moc"

// An exam recorded: the page follows the expected score of a mock exam of its syllabus at the
// end of each week since the first answer, with the pass mark as a line, and the terminal
// says today's.
void TestStudyReport::theExpectedScoreOverTime() {
    ProgramFolder folder;
    writeStudy(folder);
    if (QTest::currentTestFailed())
        return;
    {
        SqliteDatabase db;
        QCOMPARE(
            int(openJournal(db, folder.file(JournalFileName), JournalAccess::Record, 1000).state),
            int(JournalOpening::Ready));
        ExamDate exam;
        exam.name = QStringLiteral("Oposición");
        exam.day = 20625; // 21 jun 2026, past: the report follows the last exam
        exam.topics = {QStringLiteral("Historia.pre")};
        exam.passHundredths = 500;
        bool replaced = false;
        QCOMPARE(recordExamDate(db, exam, replaced), SQLITE_OK);
    }
    const Report text = report(folder, {});
    const QString expected =
        text.out
            .section(QStringLiteral("Nota esperada hoy en un simulacro de 4 preguntas del "
                                    "examen «Oposición» del 21 jun 2026: "),
                     1)
            .section(QLatin1Char(' '), 0, 0);
    QVERIFY2(!expected.isEmpty(), qPrintable(text.out));
    const Report r =
        report(folder, {QStringLiteral("--html"), folder.file(QStringLiteral("informe.html"))});
    QCOMPARE(r.code, 0);
    const Page page = parse(folder.readBytes(QStringLiteral("informe.html")));
    QCOMPARE(page.error, QString());
    QCOMPARE(page.svgs, 8);
    QVERIFY(page.tableAfterSvg.contains(QStringLiteral("nota-esperada")));
    const QStringList rows = page.tables.value(QStringLiteral("nota-esperada"));
    // From the week of the first answer (its Sunday, 1 nov) to today's, a row a week.
    QCOMPARE(rows.size(), 1 + 8);
    QCOMPARE(rows[1].section(QLatin1Char('|'), 0, 0), QStringLiteral("1 nov 2026"));
    QCOMPARE(rows.last().section(QLatin1Char('|'), 0, 1),
             QStringLiteral("17 dic 2026|") + expected);
    QVERIFY(page.svgTitles.contains(QStringLiteral("Se aprueba con 5,00")));
}

// True retention counts, of a question due, the day's first answer alone, and not when it is
// a repetition; the questions due today include the overdue ones.
void TestStudyReport::trueRetentionTakesTheDaysFirstAnswerToADueQuestion() {
    ProgramFolder folder;
    folder.writeTopic(QStringLiteral("Historia.pre"), {historia(1), historia(2), historia(3)});
    const QString topic = QStringLiteral("Historia.pre");
    const qint64 at9 = Dec17At09 - 3 * 3600000; // 06:00 of the day, then noon
    {
        Answers a(folder);
        // H1: right (a first answer, no review); due two days later, when a repetition is the
        // day's first answer (left out), then the session's (not the day's first).
        a.add(Dec17At12 - 10 * DayMs, topic, 1, identityOf(historia(1)), true);
        a.add(at9 - 8 * DayMs, topic, 1, identityOf(historia(1)), false, StudyKind::Repetition);
        a.add(Dec17At12 - 8 * DayMs, topic, 1, identityOf(historia(1)), true);
        // H2: right; due two days later, when the day's first answer is wrong (counted) and a
        // second one right (not counted).
        a.add(Dec17At12 - 6 * DayMs, topic, 2, identityOf(historia(2)), true);
        a.add(at9 - 4 * DayMs, topic, 2, identityOf(historia(2)), false);
        a.add(Dec17At12 - 4 * DayMs, topic, 2, identityOf(historia(2)), true);
        // H3: wrong three days ago: due the day after, overdue today.
        a.add(Dec17At12 - 3 * DayMs, topic, 3, identityOf(historia(3)), false);
    }
    const Report r =
        report(folder, {QStringLiteral("--html"), folder.file(QStringLiteral("informe.html"))});
    QCOMPARE(r.code, 0);
    const Page page = parse(folder.readBytes(QStringLiteral("informe.html")));
    QCOMPARE(page.error, QString());
    QCOMPARE(page.tables.value(QStringLiteral("retencion-real")),
             QStringList({"Semana|Acertadas", "Semana del 7 dic 2026|0 % (0 de 1)"}));
    // All three are overdue (each right on one day at most since its last failure).
    QCOMPARE(page.tables.value(QStringLiteral("tocan-30-dias")).value(1),
             QStringLiteral("Hoy, 17 dic 2026 (con las atrasadas)|3"));
}
