// The desktop's icons as the build renders them from their drawings: the program's and the
// topic file type's, at every size of the icon themes, each drawn at its size rather than
// enlarged from a small picture, and the program's looking like the window's own icon.
#include "resources/pictures.h"

#include <QImage>
#include <QTest>

using namespace trasvelo;

namespace {

QImage rendered(const QString& name, int size) {
    return QImage(QStringLiteral(TRASVELO_ICONS_DIR "/%1/%2.png").arg(size).arg(name))
        .convertToFormat(QImage::Format_ARGB32);
}

// True when every factor-by-factor square of the image is of one colour: a smaller picture
// enlarged pixel by pixel.
bool isPixelEnlargement(const QImage& image, int factor) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(x - x % factor, y - y % factor))
                return false;
    return true;
}

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT
  private slots:
    void everySizeDrawn_data();
    void everySizeDrawn();
    void programIconAfterTheWindowIcon();
    void topicIconIsItsOwn();
};

void TestIcons::everySizeDrawn_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    for (const char* name : {"trasvelo", "application-x-trasvelo-temario"})
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%s %d", name, size) << QString::fromLatin1(name) << size;
}

void TestIcons::everySizeDrawn() {
    QFETCH(QString, name);
    QFETCH(int, size);
    const QImage icon = rendered(name, size);
    QVERIFY2(!icon.isNull(), "no icon at this size");
    QCOMPARE(icon.size(), QSize(size, size));
    // A picture drawn at its size has the soft edges of its curves; an enlarged one has
    // blocks of one colour, two pixels wide at 64 and four at 128.
    for (int factor : {2, 4, 8})
        if (size >= 32 * factor)
            QVERIFY2(!isPixelEnlargement(icon, factor),
                     qPrintable(QStringLiteral("enlarged %1 times").arg(factor)));
}

void TestIcons::programIconAfterTheWindowIcon() {
    // At 32 pixels the drawing is the window's icon again, but for the soft edges of the
    // face's outline: nearly every pixel is of the same colour.
    const QImage window = pictures::programIcon().convertToFormat(QImage::Format_ARGB32);
    const QImage icon = rendered(QStringLiteral("trasvelo"), 32);
    QCOMPARE(icon.size(), window.size());
    int same = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (channelDistance(icon.pixel(x, y), window.pixel(x, y)) <= 64)
                ++same;
    QVERIFY2(same >= 32 * 32 * 9 / 10, qPrintable(QStringLiteral("%1 of 1024 alike").arg(same)));
    // Every pixel opaque: the ground fills the square, as in the window's icon.
    for (int size : {16, 256}) {
        const QImage big = rendered(QStringLiteral("trasvelo"), size);
        int clear = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                clear += qAlpha(big.pixel(x, y)) != 255;
        QCOMPARE(clear, 0);
    }
}

void TestIcons::topicIconIsItsOwn() {
    // The file manager shows a topic with a sheet of its own, not with the program's face.
    const QImage topic = rendered(QStringLiteral("application-x-trasvelo-temario"), 32);
    const QImage program = rendered(QStringLiteral("trasvelo"), 32);
    int same = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (channelDistance(topic.pixel(x, y), program.pixel(x, y)) <= 64)
                ++same;
    QVERIFY2(same < 32 * 32 / 2, qPrintable(QStringLiteral("%1 of 1024 alike").arg(same)));
    // A sheet: clear of the square's corners on the left, where the page does not reach.
    QCOMPARE(qAlpha(topic.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(topic.pixel(0, 31)), 0);
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
