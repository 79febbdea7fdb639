// A mock exam from start to score: the real trasvelo-temario draws it, the student answers it
// in the program's own question session (driven through the main window), some questions
// right, some wrong and the rest not reached, and estadisticas --simulacro gives the score
// the public examinations give, with the exam's penalty; the page charts every session.
#include "harness.h"
#include "temario_run.h"

#include "topics/regpre.h"
#include "window/text_box.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

const QString Exam = QStringLiteral("Simulacro.pre");

void expectChooser(Harness& h, const QString& topic) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(topic));
}

void expectFeedback(Harness& h) {
    h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
}

void clickBox(Harness& h, int index) {
    QTest::mouseClick(h.main->TxbRe[index]->viewport(), Qt::LeftButton);
}

// A session on the exam: each answer right (true) or wrong (false), in order; then Esc when
// questions are left, or the end dialog.
void sitExam(Harness& h, const QList<bool>& answers, int questions) {
    for (int i = 0; i < answers.size(); ++i)
        h.random.queuePosition(1); // the right answer in the top box
    expectChooser(h, Exam);
    h.main->MenSes->trigger();
    for (int i = 0; i < answers.size(); ++i) {
        expectFeedback(h);
        if (i + 1 == questions)
            h.prompter.expectDialog(QStringLiteral("FrmStp"), user::pressKey(Qt::Key_Escape));
        clickBox(h, answers[i] ? 0 : 1);
    }
    if (answers.size() < questions) {
        h.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.main));
        QTest::keyClick(h.main->TxbPe, Qt::Key_Escape);
    }
    QCOMPARE(h.main->Modo, ModoInactivo);
}

// The score lines of estadisticas --simulacro, without their moments.
QStringList scoreLines(const QString& out) {
    QStringList lines;
    static const QRegularExpression score(
        QStringLiteral("^  \\d+ \\w+ \\d{4}, \\d\\d:\\d\\d: (.*)$"));
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = score.match(line);
        if (m.hasMatch())
            lines << m.captured(1);
        else if (line.startsWith(QLatin1String("  ")))
            lines << line.trimmed();
    }
    return lines;
}

} // namespace

class TestMockExamScore : public QObject {
    Q_OBJECT
  private slots:
    void sessionsOnTheExamAreScored();
};

void TestMockExamScore::sessionsOnTheExamAreScored() {
    Harness h;
    QVERIFY(h.start());
    h.folder.writeNumberedTopic(QStringLiteral("Historia.pre"), 8);
    TemarioRun run = runTemario({"simulacro", "Historia", "--preguntas", "4", "--semilla", "3",
                                 "--penalizacion", "1/3", "--carpeta", h.folder.path()});
    QCOMPARE(run.code, 0);
    QVERIFY(h.folder.exists(Exam));
    const auto report = [&h] {
        return runTemario({"estadisticas", "--simulacro", "--carpeta", h.folder.path()});
    };
    run = report();
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(": 4 preguntas (4 de Historia.pre); penalización 1/3 por fallo; "
                              "semilla 3\n  sin sesiones todavía\n"),
             run.out.constData());

    // Right, wrong, right, and the fourth not reached: (2 − 1/3) / 4 × 10 = 4,1666… → 4,17.
    sitExam(h, {true, false, true}, 4);
    // Again, to the end, all right.
    sitExam(h, {true, true, true, true}, 4);
    run = report();
    QCOMPARE(run.code, 0);
    QCOMPARE(scoreLines(QString::fromUtf8(run.out)),
             QStringList({"4,17 sobre 10 (2 aciertos, 1 fallo y 1 en blanco)",
                          "10,00 sobre 10 (4 aciertos, 0 fallos y 0 en blanco)"}));

    // A new exam of that name: the sessions before it stay with the first; the new one has
    // none yet, and more wrong than right scores 0, never below.
    run = runTemario({"simulacro", "Historia", "--preguntas", "3", "--semilla", "4", "--carpeta",
                      h.folder.path()});
    QCOMPARE(run.code, 0);
    sitExam(h, {false, false, true}, 3);
    run = report();
    QCOMPARE(scoreLines(QString::fromUtf8(run.out)),
             QStringList({"4,17 sobre 10 (2 aciertos, 1 fallo y 1 en blanco)",
                          "10,00 sobre 10 (4 aciertos, 0 fallos y 0 en blanco)",
                          "0,00 sobre 10 (1 acierto, 2 fallos y 0 en blanco)"}));
    QVERIFY2(run.out.contains("penalización 1/2 por fallo; semilla 4\n"), run.out.constData());

    // The page charts the three sessions, a point each, with a table of the same scores.
    const QString page = h.folder.file(QStringLiteral("informe.html"));
    run = runTemario({"estadisticas", "--html", page, "--carpeta", h.folder.path()});
    QCOMPARE(run.code, 0);
    const QString html = QString::fromUtf8(readFile(page));
    // Well-formed, and valid HTML to tidy.
    QXmlStreamReader xml(html);
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    QVERIFY2(!tidy.isEmpty(), "tidy is missing (./dev installs it)");
    QProcess check;
    check.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-quiet"), page});
    QVERIFY(check.waitForFinished(60000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
    const qsizetype section = html.indexOf(QStringLiteral("<h2>Notas de los simulacros</h2>"));
    QVERIFY(section > 0);
    const QString exams = html.mid(section);
    QCOMPARE(exams.count(QStringLiteral("<circle ")), 3);
    QCOMPARE(exams.count(QStringLiteral("<polyline ")), 1);
    QRegularExpression row(QStringLiteral("<tr><td class=\"n\">(\\d)</td>.*<td class=\"n\">"
                                          "([\\d/]+)</td><td class=\"n\">(\\d+,\\d\\d)</td></tr>"));
    QStringList rows;
    for (auto it = row.globalMatch(exams); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rows << m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') + m.captured(3);
    }
    QCOMPARE(rows, QStringList({"1 1/3 4,17", "2 1/3 10,00", "3 1/2 0,00"}));

    // On the terminal, --simulacro goes alone.
    run = runTemario({"estadisticas", "--simulacro", "--html", page, "--carpeta", h.folder.path()});
    QCOMPARE(run.code, 2);
}

QTEST_MAIN(TestMockExamScore)
#include "test_mock_exam_score.moc"
