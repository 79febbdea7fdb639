// The pictures drawn in code at a screen's pixel ratio: at 2x the same picture as at 1x, with
// the detail of the screen's own pixels, not the 1x picture enlarged.
#include "resources/pictures.h"

#include <QTest>

#include <cstdlib>
#include <functional>

using namespace trasvelo;

namespace {

using Picture = std::function<QImage(qreal)>;

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// The share, in thousandths, of the pixels of `a` and `b` (of one size) that are alike.
int alikePerThousand(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int alike = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            alike += channelDistance(x.pixel(col, row), y.pixel(col, row)) <= 64;
    return int(1000LL * alike / (x.width() * x.height()));
}

// The 2 x 2 blocks of `image` whose four pixels are not all of one colour: the detail that
// a 1x picture enlarged twice cannot have, where every block is one of its pixels.
int mixedBlocks(const QImage& image) {
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    int mixed = 0;
    for (int row = 0; row + 1 < x.height(); row += 2)
        for (int col = 0; col + 1 < x.width(); col += 2) {
            const QRgb c = x.pixel(col, row);
            mixed += x.pixel(col + 1, row) != c || x.pixel(col, row + 1) != c ||
                     x.pixel(col + 1, row + 1) != c;
        }
    return mixed;
}

// The picture's pixels alone, without its ratio (Qt 6.4 cannot scale an image of 16
// colours that carries a ratio).
QImage plain(const QImage& image) {
    QImage x = image.convertToFormat(QImage::Format_RGB32);
    x.setDevicePixelRatio(1);
    return x;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
  private slots:
    void sharpAtTwice_data();
    void sharpAtTwice();
    void iconStaysInSixteenColours();
    void windowIconAtBothRatios();
};

void TestPictures::sharpAtTwice_data() {
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<QSize>("size");
    // The fewest mixed blocks at 2x: about the length of the picture's edges, in pixels.
    QTest::addColumn<int>("detail");
    QTest::newRow("the program's icon")
        << Picture([](qreal r) { return pictures::programIcon(r); }) << QSize(32, 32) << 40;
    QTest::newRow("the no-entry sign")
        << Picture([](qreal r) { return pictures::noEntrySign(r); }) << QSize(186, 162) << 400;
    QTest::newRow("the per-cent sign")
        << Picture([](qreal r) { return pictures::percentSign(r); }) << QSize(122, 271) << 80;
}

void TestPictures::sharpAtTwice() {
    QFETCH(Picture, picture);
    QFETCH(QSize, size);
    QFETCH(int, detail);
    const QImage one = picture(1);
    const QImage two = picture(2);
    QCOMPARE(one.size(), size);
    QCOMPARE(one.devicePixelRatio(), 1.0);
    // Twice the pixels each way, shown at the same size.
    QCOMPARE(two.size(), size * 2);
    QCOMPARE(two.devicePixelRatio(), 2.0);
    QCOMPARE(two.deviceIndependentSize(), QSizeF(size));
    // The same shape, in the same place: brought down to 1x it is the 1x picture, but for
    // the soft edges of its lines (the icon's outline half a pixel off gives 872 ‰).
    const QImage down = plain(two).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(alikePerThousand(down, one) >= 930,
             qPrintable(QStringLiteral("%1 ‰ alike").arg(alikePerThousand(down, one))));
    // Finer than the 1x picture enlarged, which is what a screen at 2x showed of it.
    const QImage enlarged =
        plain(one).scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCOMPARE(mixedBlocks(enlarged), 0);
    QVERIFY2(mixedBlocks(two) >= detail,
             qPrintable(QStringLiteral("%1 mixed blocks").arg(mixedBlocks(two))));
}

void TestPictures::iconStaysInSixteenColours() {
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        const QImage icon = pictures::programIcon(ratio);
        QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);
        QCOMPARE(icon.deviceIndependentSize(), QSizeF(32, 32));
    }
}

void TestPictures::windowIconAtBothRatios() {
    // A window's title and the desktop's task list take the size they need from it.
    const QList<QSize> sizes = pictures::programWindowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(64, 64)));
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
