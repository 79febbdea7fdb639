// The dialogs of sessions on their own: the end dialog, the feedback dialog and the chart.
// Captions, buttons, places for an 11760 x 8280 twip main window, and every way of closing
// them. (The topic chooser has its own tests with the topic files.)
#include "harness.h"

#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "session/frm_grf.h"
#include "session/frm_mb.h"
#include "window/frm_stp.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// The main window of the examples, at 15 twips a pixel; measured from the screen's corner.
// A picture shows at its size in logical pixels, drawn at the screen's own detail: at a
// scale of 2 (this test runs at QT_SCALE_FACTOR=2 too) it has twice the pixels each way.
void verifyPictureSize(const QLabel* box, const QSize& size) {
    const QPixmap picture = box->pixmap();
    // Unset, the variable reads as 0 and this check is passed over. At 2 the label's own ratio
    // must be 2 as well; otherwise the two checks below would also pass on a 1x screen and prove
    // nothing about the detail. A failed check leaves only this helper, and the calling test runs
    // on.
    if (qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2)
        QCOMPARE(box->devicePixelRatioF(), 2.0);
    // The pixels divided by the picture's ratio: a picture of 64 x 64 pixels at ratio 2 counts as
    // 32 x 32.
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(size));
    QCOMPARE(picture.devicePixelRatio(), box->devicePixelRatioF());
}

// 11760 x 8280 twips are 784 x 552 pixels at 15 twips each. The places in windows_data are worked
// out from these numbers, so a change here changes them too.
DialogContext exampleContext() {
    return DialogContext{TwipScale(15, 15), 11760, 8280, nullptr};
}

// The button's name is used only by the last way: any word other than the three compared here
// means a click on it.
DialogAction closeBy(const QString& way, const QString& button) {
    if (way == QStringLiteral("Enter"))
        return user::pressKey(Qt::Key_Return);
    if (way == QStringLiteral("Esc"))
        return user::pressKey(Qt::Key_Escape);
    if (way == QStringLiteral("close box"))
        return user::closeBox();
    return user::clickButton(button);
}

// The colour of a label's picture at a place in the picture's own (logical) pixels.
QColor pixelAt(const QLabel* l, int x, int y) {
    // Reads the label's pixmap and not the screen, so a place outside the visible part of the
    // label can be asked for as well. At ratio 2 the place (93, 40) is the pixel (186, 80).
    const QImage picture = l->pixmap().toImage();
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixelColor(int(x * ratio), int(y * ratio));
}

} // namespace

// The tests of windows and closing run over all three dialogs, which make() builds; the contents
// tests then take one dialog each.
class TestSessionDialogs : public QObject {
    Q_OBJECT
  private slots:
    void windows_data();
    void windows();
    void closing_data();
    void closing();
    void feedbackTexts_data();
    void feedbackTexts();
    void endDialogContents();
    void chartContents();
    void chartLoadStopsAtAMissingTopic();
};

// A dialog of each kind, as its command makes it, with the owner's shared state.
struct Made {
    ProgramFolder folder;
    ScriptedPrompter prompter;
    RecordingEnder ender;
    FaultyFileSystem files;
    // The order of the members matters: they are made from top to bottom and destroyed from bottom
    // to top. So the three arguments exist before arch is made, and the dialog goes before the
    // arch that a chart was given.
    ModArch arch{files, prompter, ender};
    std::unique_ptr<ProgramDialog> dialog;
};

// Made is handed over by pointer, so its members keep their addresses, among them the arch given
// to the chart. The kind must be one of the three names below; any other leaves the dialog null.
static std::unique_ptr<Made> make(const QString& kind) {
    auto m = std::make_unique<Made>();
    m->arch.RutaApp = m->folder.path();
    const DialogContext ctx = exampleContext();
    if (kind == QStringLiteral("FrmStp")) {
        m->dialog = std::make_unique<FrmStp>(ctx);
    } else if (kind == QStringLiteral("FrmMB")) {
        // 5 is the code of a wrong answer and 2 the number of the right one, as in the rows of
        // feedbackTexts_data.
        m->dialog = std::make_unique<FrmMB>(ctx, 5, 2);
    } else if (kind == QStringLiteral("FrmGRF")) {
        // These figures are the source of what chartContents expects: 1 failure, 2 right answers,
        // and bars of 900 and 1800 twips. The topic has to be written before load() looks for it.
        m->folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 3);
        m->arch.TemSes = QStringLiteral("Tema.pre");
        m->arch.NuSac = 4;
        m->arch.NuFal = 1;
        auto chart = std::make_unique<FrmGRF>(ctx, m->arch);
        // QVERIFY returns without a value, so it does not fit a function that returns one. A
        // failed load only warns here, and the chart goes on to the test as it is.
        if (!chart->load())
            qWarning("chart did not load");
        m->dialog = std::move(chart);
    }
    return m;
}

void TestSessionDialogs::windows_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<QSize>("clientPixels");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("background");
    // Centred in the main window: 390 x 183 pixels are 5850 x 2745 twips, and (11760 - 5850) / 2 =
    // 2955, (8280 - 2745) / 2 = 2767.5.
    QTest::newRow("end") << "FrmStp" << QPointF(2955, 2767.5) << QSize(390, 183) << "CmdCel"
                         << colours::ColorTrabajo;
    // Not centred: 299 x 60 pixels are 4485 x 900 twips, which leaves 7275 and 7380 twips free.
    // Those are divided by 1.9 and 0.988 in place of 2.
    QTest::newRow("feedback") << "FrmMB" << QPointF(7275 / 1.9, 7380 / 0.988) << QSize(299, 60)
                              << "CmdCC" << colours::Red;
    // Centred again, for 7644 x 6210 twips: (11760 - 7644) / 2 = 2058 and (8280 - 6210) / 2 =
    // 1035. The width of 509.6 pixels is rounded to 510.
    QTest::newRow("chart") << "FrmGRF" << QPointF(2058, 1035) << QSize(510, 414) << "CmdCan"
                           << colours::White;
}

void TestSessionDialogs::windows() {
    QFETCH(QString, kind);
    QFETCH(QPointF, place);
    QFETCH(QSize, clientPixels);
    QFETCH(QString, button);
    QFETCH(QColor, background);
    auto m = make(kind);
    ProgramDialog& d = *m->dialog;
    QCOMPARE(d.objectName(), kind);
    QCOMPARE(d.windowTitle(), QStringLiteral("TRASVELO"));
    QVERIFY(!d.windowIcon().isNull());
    QVERIFY(!(d.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(d.minimumSize(), d.maximumSize()); // not resizable
    QCOMPARE(d.size(), clientPixels);
    // The place is kept in fractions of a twip, as 7275 / 1.9 has no exact value, so it is
    // compared with a small tolerance.
    QVERIFY(std::abs(d.placeTwips().x() - place.x()) < 1e-6);
    QVERIFY(std::abs(d.placeTwips().y() - place.y()) < 1e-6);
    // Rounded to the nearest pixel with halves going up: 2767.5 / 15 = 184.5 gives 185 for the end
    // dialog. Truncating would put it one pixel higher.
    QCOMPARE(d.pos(), QPoint(std::lround(place.x() / 15), std::lround(place.y() / 15)));
    QCOMPARE(d.palette().color(QPalette::Window), background);

    auto* b = d.findChild<QPushButton*>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), QStringLiteral("Cancelar"));
    QVERIFY(b->isDefault());
    // The one button has the focus when the dialog opens, so Enter takes it.
    m->prompter.expectDialog(
        kind, user::inspect(
                  [b](QDialog& shown) { QCOMPARE(shown.focusWidget(), static_cast<QWidget*>(b)); },
                  user::pressKey(Qt::Key_Escape)));
    // The script has to be set before this call, which runs the dialog. The focus is looked at
    // from inside the script because it is settled only once the dialog is shown; Esc then ends
    // the modal loop.
    m->prompter.showModal(d);
    QCOMPARE(m->prompter.verify(), QString());
}

void TestSessionDialogs::closing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("way");
    const std::pair<const char*, const char*> dialogs[] = {
        {"FrmStp", "CmdCel"}, {"FrmMB", "CmdCC"}, {"FrmGRF", "CmdCan"}};
    // Three dialogs by four ways give twelve rows, with tags such as "FrmStp, Esc".
    for (const auto& [kind, button] : dialogs)
        for (const char* way : {"Enter", "Esc", "close box", "button"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, way)))
                << QString::fromLatin1(kind) << QString::fromLatin1(button)
                << QString::fromLatin1(way);
}

void TestSessionDialogs::closing() {
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(QString, way);
    auto m = make(kind);
    m->prompter.expectDialog(kind, closeBy(way, button));
    m->prompter.showModal(*m->dialog);
    // The dialog object outlives its modal run, as Made owns it, so it can still be asked whether
    // it is hidden.
    QVERIFY(!m->dialog->isVisible());
    QCOMPARE(m->prompter.verify(), QString()); // closed by the script itself
}

void TestSessionDialogs::feedbackTexts_data() {
    QTest::addColumn<int>("ErrOAci");
    QTest::addColumn<int>("NuPre");
    QTest::addColumn<QString>("text");
    // ErrOAci is 4 for a right answer and 5 for a wrong one. Only the wrong text carries NuPre, so
    // the 0 here appears nowhere.
    QTest::newRow("right") << 4 << 0 << "Enhorabuena, respuesta correcta";
    QTest::newRow("wrong, 1") << 5 << 1 << "Lo siento. La respuesta correcta es la 1";
    QTest::newRow("wrong, 3") << 5 << 3 << "Lo siento. La respuesta correcta es la 3";
}

void TestSessionDialogs::feedbackTexts() {
    QFETCH(int, ErrOAci);
    QFETCH(int, NuPre);
    QFETCH(QString, text);
    // This dialog is never shown: the texts, colours and places checked below must all be set by
    // its constructor.
    FrmMB d(exampleContext(), ErrOAci, NuPre);
    QCOMPARE(d.EtiEA->text(), text);
    QCOMPARE(d.EtiEA->palette().color(QPalette::WindowText), colours::White);
    QCOMPARE(d.EtiEA->geometry(), QRect(8, 0, 289, 17));
    // The whole text fits its label.
    QVERIFY(d.EtiEA->fontMetrics().horizontalAdvance(text) <= d.EtiEA->width());
    QCOMPARE(d.Picture1->geometry(), QRect(16, 24, 33, 33));
    verifyPictureSize(d.Picture1, QSize(32, 32));
    QCOMPARE(d.CmdCC->geometry(), QRect(144, 32, 81, 25));
}

void TestSessionDialogs::endDialogContents() {
    FrmStp d(exampleContext());
    QCOMPARE(d.Etique->text(), QStringLiteral("Fin de las preguntas."));
    QCOMPARE(d.Etique->palette().color(QPalette::WindowText), colours::White);
    // The box is smaller than the sign, 177 x 161 against 186 x 162 pixels. The colours below are
    // read from the picture itself, so they do not depend on the part that shows.
    QCOMPARE(d.CuaStp->geometry(), QRect(8, 8, 177, 161));
    QCOMPARE(d.CuaStp->palette().color(QPalette::Window), colours::DarkGreen);
    // The no-entry sign from the box's corner: red disc, white bar, white ground.
    verifyPictureSize(d.CuaStp, QSize(186, 162));
    // Halfway across the sign (186 / 2 = 93): at 40 the disc above the bar, then at 81, half of
    // 162, the bar itself. The place (2, 2) is in the corner, outside the disc.
    QCOMPARE(pixelAt(d.CuaStp, 93, 40), QColor(255, 0, 0));
    QCOMPARE(pixelAt(d.CuaStp, 93, 81), QColor(255, 255, 255));
    QCOMPARE(pixelAt(d.CuaStp, 2, 2), QColor(255, 255, 255));
    QCOMPARE(d.CmdCel->geometry(), QRect(248, 136, 89, 33));
}

void TestSessionDialogs::chartContents() {
    auto m = make(QStringLiteral("FrmGRF"));
    // The cast is sound only because make() builds a FrmGRF for this name.
    auto& chart = static_cast<FrmGRF&>(*m->dialog);
    QCOMPARE(chart.EtiExp->text(), QStringLiteral("Estadística de la última sesión de preguntas:"));
    QCOMPARE(chart.EtiErr->text(), QStringLiteral("Fallos"));
    QCOMPARE(chart.EtiAci->text(), QStringLiteral("Aciertos"));
    QCOMPARE(chart.EtiF->text(), QStringLiteral("1"));
    QCOMPARE(chart.EtiA->text(), QStringLiteral("2"));

    struct Label {
        QLabel* label;
        QColor colour;
        double points;
    };
    for (const Label& l :
         {Label{chart.EtiExp, colours::Black, 9.75}, Label{chart.EtiErr, colours::Red, 12},
          Label{chart.EtiF, colours::Red, 12}, Label{chart.EtiAci, colours::Green, 12},
          Label{chart.EtiA, colours::Green, 12}}) {
        QCOMPARE(l.label->palette().color(QPalette::WindowText), l.colour);
        QCOMPARE(l.label->palette().color(QPalette::Window), colours::White);
        QCOMPARE(l.label->font().pointSizeF(), l.points);
        QVERIFY(l.label->font().italic());
        QCOMPARE(l.label->font().weight(), QFont::Normal);
        QCOMPARE(l.label->font().styleHint(), QFont::SansSerif);
        // The width depends on the font the system finds for the sans-serif hint, so a wider one
        // would fail here rather than cut the text.
        QVERIFY(l.label->fontMetrics().horizontalAdvance(l.label->text()) <= l.label->width());
    }

    // Places from DimensionesGRF for 7644 x 6210: labels from H, bars from W.
    QCOMPARE(chart.EtiExp->geometry(), QRect(24, 23, 441, 25));
    QCOMPARE(chart.EtiErr->geometry(), QRect(23, 52, 177, 25));
    QCOMPARE(chart.EtiF->geometry(), QRect(180, 52, 49, 33));
    QCOMPARE(chart.EtiAci->geometry(), QRect(230, 52, 193, 25));
    QCOMPARE(chart.EtiA->geometry(), QRect(414, 52, 49, 33));
    QCOMPARE(chart.CuaTanPor->geometry(), QRect(204, 83, 51, 138));
    QCOMPARE(chart.CmdCan->geometry(), QRect(210, 334, 89, 33));
    // Bars: 3600 / 4 x 1 = 900 and x 2 = 1800 twips, down from the line H / 5.
    QCOMPARE(chart.CuadroErr->geometry(), QRect(64, 83, 85, 60));
    // In pixels the line H / 5 is 6210 / 5 / 15 = 82.8, rounded to 83, where both bars begin.
    // Their heights are 900 / 15 = 60 and 1800 / 15 = 120.
    QCOMPARE(chart.CuadroAci->geometry(), QRect(283, 83, 85, 120));
    QCOMPARE(chart.CuadroErr->frameShape(), QFrame::Box);
    QCOMPARE(chart.CuadroAci->frameShape(), QFrame::Box);
    QCOMPARE(chart.CuaTanPor->frameShape(), QFrame::NoFrame);
    // Counted in the picture's own pixels, at a scale of 2 as well: the bars' pictures stay 149 x
    // 368, unlike the per-cent sign, which verifyPictureSize expects at the screen's detail.
    QCOMPARE(chart.CuadroErr->pixmap().size(), QSize(149, 368));
    // Row 200 lies below the end of both bars, 60 and 120 pixels high; it is there to be read
    // because the pixmap is longer than its label.
    QCOMPARE(pixelAt(chart.CuadroErr, 70, 200), QColor(255, 0, 0));
    QCOMPARE(pixelAt(chart.CuadroAci, 70, 200), QColor(0, 255, 0));
    verifyPictureSize(chart.CuaTanPor, QSize(122, 271));
    QCOMPARE(pixelAt(chart.CuaTanPor, 100, 200), QColor(255, 255, 255));
}

void TestSessionDialogs::chartLoadStopsAtAMissingTopic() {
    Made m;
    m.arch.RutaApp = m.folder.path();
    m.arch.TemSes = QStringLiteral("Perdido.pre");
    m.arch.NuSac = 6;
    m.arch.NuFal = 2;
    // The message must be expected before load() runs, which is why this test fills a Made by hand
    // instead of calling make(), where the chart is loaded at once.
    m.prompter.expectMessage(msg(6) + QStringLiteral(" Perdido.pre"), MsgButtons::Ok,
                             MsgIcon::Critical);
    FrmGRF chart(exampleContext(), m.arch);
    QVERIFY(!chart.load());
    QCOMPARE(m.prompter.verify(), QString());
    // The ender only counts the request to end the program, so the test lives on to look at the
    // half-filled chart.
    QCOMPARE(m.ender.ends, 1);
    // The failures were set before the topic was looked for; nothing after.
    QCOMPARE(chart.EtiF->text(), QStringLiteral("2"));
    QCOMPARE(chart.EtiA->text(), QString());
    QCOMPARE(chart.CuadroErr->height(), 0);
    // Looking for a topic must not create it, as opening a missing file for writing would.
    QVERIFY(!m.folder.exists(QStringLiteral("Perdido.pre")));
}

// The dialogs are widgets and need a QApplication, which QTEST_GUILESS_MAIN would not make.
QTEST_MAIN(TestSessionDialogs)
#include "test_session_dialogs.moc"
