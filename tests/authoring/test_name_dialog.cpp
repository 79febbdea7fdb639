// The topic-name dialog shows its prompt whole, whatever the font and the scale: the label's
// place against the bounding rectangle of its text, in the real dialog shown over the real
// main window, placed for the screen this runs on. Run on Qt's offscreen platform by CTest,
// and by on_x_screens.sh on X servers of 800 x 600 to 1280 x 1024 pixels, at scale 1
// and 2; with TRASVELO_SCREENSHOTS set, each dialog is saved there as a picture to look at.
#include "harness.h"

#include "authoring/frm_imp_box.h"
#include "resources/catalogue.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace trasvelo;
using namespace trasvelo::testing;

class TestNameDialog : public QObject {
    Q_OBJECT
  private slots:
    void labelGrowsOnlyAsItsPromptNeeds_data();
    void labelGrowsOnlyAsItsPromptNeeds();
    void promptShowsWhole_data();
    void promptShowsWhole();
};

void TestNameDialog::labelGrowsOnlyAsItsPromptNeeds_data() {
    QTest::addColumn<double>("twipsPerPixel"); // 15 at 96 dpi
    QTest::addColumn<int>("prompt");           // the height the prompt needs, in pixels
    QTest::newRow("96 dpi, two lines fit") << 15.0 << 30;
    QTest::newRow("96 dpi, the label's own height") << 15.0 << 33;
    QTest::newRow("96 dpi, three lines") << 15.0 << 45;
    QTest::newRow("120 dpi, four lines") << 12.0 << 72;
    QTest::newRow("192 dpi, three lines") << 7.5 << 90;
    QTest::newRow("192 dpi, two lines fit") << 7.5 << 50;
}

void TestNameDialog::labelGrowsOnlyAsItsPromptNeeds() {
    QFETCH(double, twipsPerPixel);
    QFETCH(int, prompt);
    const TwipScale scale(twipsPerPixel, twipsPerPixel);
    const NameDialogLayout design = nameDialogLayout(scale, 0);
    // The design, as the twips give it.
    QCOMPARE(design.Etiq, TwipRect({120, 120, 3735, 495}).toPixels(scale));
    QCOMPARE(design.CuaT, TwipRect({120, 720, 3735, 495}).toPixels(scale));
    QCOMPARE(design.CmdAcep, TwipRect({480, 1560, 1215, 495}).toPixels(scale));
    QCOMPARE(design.CmdCanc, TwipRect({2280, 1560, 1215, 495}).toPixels(scale));
    QCOMPARE(design.client, QSize(scale.toPxX(3945), scale.toPxY(2310)));

    const NameDialogLayout l = nameDialogLayout(scale, prompt);
    const int extra = std::max(0, prompt - design.Etiq.height());
    // The label as tall as its prompt, never shorter than designed, never wider.
    QCOMPARE(l.Etiq.topLeft(), design.Etiq.topLeft());
    QCOMPARE(l.Etiq.width(), design.Etiq.width());
    QCOMPARE(l.Etiq.height(), std::max(prompt, design.Etiq.height()));
    // Everything below moves down as much, sizes and gaps kept; the dialog grows with it.
    QCOMPARE(l.CuaT, design.CuaT.translated(0, extra));
    QCOMPARE(l.CmdAcep, design.CmdAcep.translated(0, extra));
    QCOMPARE(l.CmdCanc, design.CmdCanc.translated(0, extra));
    QCOMPARE(l.client, design.client + QSize(0, extra));
    QVERIFY(l.CuaT.top() > l.Etiq.bottom());
}

void TestNameDialog::promptShowsWhole_data() {
    QTest::addColumn<QString>("family"); // "" the application's own font
    QTest::addColumn<int>("points");
    QTest::newRow("the desktop font") << "" << 0;
    QTest::newRow("DejaVu Sans 9") << "DejaVu Sans" << 9;
    QTest::newRow("DejaVu Sans 11") << "DejaVu Sans" << 11;
    QTest::newRow("DejaVu Serif 14") << "DejaVu Serif" << 14;
    QTest::newRow("Liberation Sans 16") << "Liberation Sans" << 16;
    QTest::newRow("DejaVu Sans Mono 12") << "DejaVu Sans Mono" << 12;
    QTest::newRow("Liberation Serif 8") << "Liberation Serif" << 8;
}

void TestNameDialog::promptShowsWhole() {
    QFETCH(QString, family);
    QFETCH(int, points);
    const QFont before = QApplication::font();
    if (!family.isEmpty()) {
        QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
        QApplication::setFont(QFont(family, points));
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenArea = screen->geometry();
    {
        Harness h;
        // Started as the program starts, on the screen this runs on.
        const TwipScale scale = TwipScale::forScreen(screen);
        QString folder = h.folder.path();
        folder.chop(1);
        QVERIFY(h.program->load(scale.toTwipsX(screenArea.width()),
                                scale.toTwipsY(screenArea.height()), folder, h.guard));
        h.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.main));
        bool looked = false;
        h.prompter.expectDialog(
            QStringLiteral("FrmImpBox"),
            user::inspect(
                [&](QDialog& d) {
                    looked = true;
                    auto& box = static_cast<FrmImpBox&>(d);
                    QVERIFY(QTest::qWaitForWindowExposed(&d));
                    QCOMPARE(box.Etiq->text(), msg(1));
                    // The prompt's bounding rectangle, laid out in the label's room as the
                    // label lays it out, lies inside the label.
                    const QRect room = box.Etiq->contentsRect();
                    const QRect text = box.Etiq->fontMetrics().boundingRect(
                        room, int(box.Etiq->alignment()) | Qt::TextWordWrap, box.Etiq->text());
                    QVERIFY2(room.contains(text),
                             qPrintable(QStringLiteral("text %1x%2 in a label of %3x%4")
                                            .arg(text.width())
                                            .arg(text.height())
                                            .arg(room.width())
                                            .arg(room.height())));
                    // The box, the buttons and the dialog itself are all there to see.
                    QVERIFY(box.CuaT->geometry().top() > box.Etiq->geometry().bottom());
                    for (QWidget* w :
                         {static_cast<QWidget*>(box.Etiq), static_cast<QWidget*>(box.CuaT),
                          static_cast<QWidget*>(box.CmdAcep), static_cast<QWidget*>(box.CmdCanc)})
                        QVERIFY(d.rect().contains(w->geometry()));
                    QVERIFY(screenArea.contains(d.geometry()));
                    const QByteArray pictures = qgetenv("TRASVELO_SCREENSHOTS");
                    if (!pictures.isEmpty()) {
                        const QString name =
                            QStringLiteral("nombre-%1x%2-%3-%4.png")
                                .arg(screenArea.width())
                                .arg(screenArea.height())
                                .arg(qApp->devicePixelRatio())
                                .arg(QString(QTest::currentDataTag())
                                         .replace(QLatin1Char(' '), QLatin1Char('-')));
                        QVERIFY(
                            d.grab().save(QDir(QString::fromLocal8Bit(pictures)).filePath(name)));
                    }
                },
                user::pressKey(Qt::Key_Escape)));
        h.main->MenCT->trigger();
        QVERIFY(looked);
        QCOMPARE(h.prompter.verify(), QString());
    }
    QApplication::setFont(before);
}

QTEST_MAIN(TestNameDialog)
#include "test_name_dialog.moc"
