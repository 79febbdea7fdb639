// Layout arithmetic of the main window and the start-up numbers, as pure functions.
#include "app/startup.h"
#include "window/layout.h"

#include <QTest>

using namespace trasvelo;

namespace {

// The expected values carry two decimals, while QCOMPARE allows doubles only a tiny relative
// difference. An exact 76.3636 would not match 76.36 without this.
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// The functions tested take plain numbers and return plain values, so no slot needs a window.
// Lengths are in twips.
class TestLayout : public QObject {
    Q_OBJECT
  private slots:
    void secondRunGivesTheTable_data();
    void secondRunGivesTheTable();
    void firstRunReadsTheDesignAnswerHeight();
    void untouchedPlacesKeepTheirDesignValues();
    void lowWindowGivesNegativeTopsOnly();
    void startupPlacement_data();
    void startupPlacement();
    void programFolder_data();
    void programFolder();
    void continueButtonSharesTheSaveButtonsPlace();
};

void TestLayout::secondRunGivesTheTable_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // The sizes follow the window: 11172 is 0.95 of its 11760 width and 1407.6 is 0.17 of its 8280
    // height.
    QTest::newRow("TxbPe") << "TxbPe" << 240.0 << 76.36 << 11172.0 << 1407.6;
    QTest::newRow("LN") << "LN" << 240.0 << 1598.23 << 7935.0 << 255.0;
    QTest::newRow("CuaInt") << "CuaInt" << 5025.0 << 2565.0 << 855.0 << 1575.0;
    QTest::newRow("TxbRe0") << "TxbRe0" << 240.0 << 1857.41 << 11172.0 << 1407.6;
    QTest::newRow("TxbRe1") << "TxbRe1" << 240.0 << 3368.82 << 11172.0 << 1407.6;
    QTest::newRow("TxbRe2") << "TxbRe2" << 240.0 << 4908.86 << 11172.0 << 1407.6;
    QTest::newRow("CmdSalir") << "CmdSalir" << 1657.5 << 6828.95 << 1815.0 << 495.0;
    QTest::newRow("CmdGuaPre") << "CmdGuaPre" << 4972.5 << 6828.95 << 1815.0 << 495.0;
    QTest::newRow("CmdHlp") << "CmdHlp" << 8287.5 << 6828.95 << 1815.0 << 495.0;
}

void TestLayout::secondRunGivesTheTable() {
    QFETCH(QString, control);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(double, height);
    // Dimensiones takes the previous layout as an input, so its result depends on what went
    // before. The table holds for the second run, fed with the first.
    const MainLayout first = Dimensiones(11760, 8280, MainLayout::design());
    const MainLayout l = Dimensiones(11760, 8280, first);
    // A name not listed falls through to CmdHlp, so a new row for another control needs its own
    // branch here.
    const TwipRect r = control == "TxbPe"       ? l.TxbPe
                       : control == "LN"        ? l.LN
                       : control == "CuaInt"    ? l.CuaInt
                       : control == "TxbRe0"    ? l.TxbRe[0]
                       : control == "TxbRe1"    ? l.TxbRe[1]
                       : control == "TxbRe2"    ? l.TxbRe[2]
                       : control == "CmdSalir"  ? l.CmdSalir
                       : control == "CmdGuaPre" ? l.CmdGuaPre
                                                : l.CmdHlp;
    QCOMPARE(round2(r.left), left);
    QCOMPARE(round2(r.top), top);
    QCOMPARE(round2(r.width), width);
    QCOMPARE(round2(r.height), height);
    // A third run changes nothing: the layout has settled.
    QVERIFY(Dimensiones(11760, 8280, l) == l);
}

void TestLayout::firstRunReadsTheDesignAnswerHeight() {
    const MainLayout first = Dimensiones(11760, 8280, MainLayout::design());
    // On the first run LN is placed from the answer box's design height. The second run finds the
    // height the first one set, and LN moves up by 72.70.
    QCOMPARE(round2(first.LN.top), 1670.93);
    QCOMPARE(round2(Dimensiones(11760, 8280, first).LN.top), 1598.23);
}

void TestLayout::untouchedPlacesKeepTheirDesignValues() {
    const MainLayout d = MainLayout::design();
    // Two different window sizes are applied in turn, so a value that scaled with the window could
    // not come through unchanged.
    const MainLayout l = Dimensiones(20000, 15000, Dimensiones(11760, 8280, d));
    for (const TwipRect& box : {l.TxbPe, l.TxbRe[0], l.TxbRe[1], l.TxbRe[2], l.LN})
        QCOMPARE(box.left, 240.0);
    QCOMPARE(l.LN.width, 7935.0);
    QCOMPARE(l.LN.height, 255.0);
    QCOMPARE(l.CuaInt.width, 855.0);
    QCOMPARE(l.CmdHlp.width, 1815.0);
}

void TestLayout::lowWindowGivesNegativeTopsOnly() {
    // A height of 400 is less than the 495 of one button, so the row of buttons cannot fit.
    const MainLayout l = Dimensiones(3000, 400, MainLayout::design());
    // The negative top is accepted as it is and not raised to zero. Only widths and heights must
    // stay at zero or more.
    QVERIFY(l.CmdSalir.top < 0);
    QCOMPARE(l.CmdSalir.top, l.CmdGuaPre.top);
    QCOMPARE(l.CmdSalir.top, l.CmdHlp.top);
    for (const TwipRect& r : {l.TxbPe, l.TxbRe[0], l.CmdSalir, l.CuaInt}) {
        QVERIFY(r.width >= 0);
        QVERIFY(r.height >= 0);
    }
}

void TestLayout::startupPlacement_data() {
    QTest::addColumn<double>("screenW");
    QTest::addColumn<double>("screenH");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // The window takes 0.98 of the screen's width and 0.92 of its height. It is centred across,
    // (12000 - 11760) / 2 = 120, and sits 225 above the centre: (9000 - 8280) / 2 - 225 = 135.
    QTest::newRow("800 x 600") << 12000.0 << 9000.0 << 120.0 << 135.0 << 11760.0 << 8280.0;
    QTest::newRow("1024 x 768") << 15360.0 << 11520.0 << 153.6 << 235.8 << 15052.8 << 10598.4;
}

void TestLayout::startupPlacement() {
    QFETCH(double, screenW);
    QFETCH(double, screenH);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, width);
    QFETCH(double, height);
    // The namespace is needed because this slot has the same name and would hide the free
    // function.
    const TwipRect r = trasvelo::startupPlacement(screenW, screenH);
    QCOMPARE(round2(r.left), left);
    QCOMPARE(round2(r.top), top);
    QCOMPARE(round2(r.width), width);
    QCOMPARE(round2(r.height), height);
}

void TestLayout::programFolder_data() {
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("ruta");
    QTest::newRow("plain folder") << "/home/ana/estudio"
                                  << "/home/ana/estudio/";
    QTest::newRow("root folder") << "/"
                                 << "/";
    QTest::newRow("already ends in a separator") << "/opt/trasvelo/"
                                                 << "/opt/trasvelo/";
    // Spaces at the end go before the separator is added. Those inside a name belong to it and
    // stay, as the next row shows.
    QTest::newRow("trailing spaces") << "/opt/trasvelo  "
                                     << "/opt/trasvelo/";
    QTest::newRow("spaces inside") << "/home/ana/mis cosas"
                                   << "/home/ana/mis cosas/";
}

void TestLayout::programFolder() {
    QFETCH(QString, reported);
    QFETCH(QString, ruta);
    QCOMPARE(programFolderPath(reported), ruta);
    QCOMPARE(programFolderPath(ruta), ruta); // applying the rule again changes nothing
}

void TestLayout::continueButtonSharesTheSaveButtonsPlace() {
    const QPointF p = continueButtonPlace(11760, 8280, 1815, 495);
    // The button is centred across the window: (11760 - 1815) / 2 = 4972.5.
    QCOMPARE(p.x(), 4972.5);
    QCOMPARE(round2(p.y()), 6828.95);
    // One run is enough here, since the save button already has its settled place after it.
    const MainLayout l = Dimensiones(11760, 8280, MainLayout::design());
    QCOMPARE(p, QPointF(l.CmdGuaPre.left, l.CmdGuaPre.top));
}

// Nothing here needs an application object, so the variant of the macro that creates none is used.
QTEST_APPLESS_MAIN(TestLayout)
#include "test_layout.moc"
