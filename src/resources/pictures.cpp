#include "resources/pictures.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVector>

#include <cmath>

namespace trasvelo::pictures {
namespace {

// The classic 16-colour palette; the icon is reduced to it.
QVector<QRgb> sixteenColours() {
    // A colour's position here becomes its index in the icon's colour table.
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage plainField(int w, int h, const QColor& c) {
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    img.fill(c);
    return img;
}

// A field of w x h pixels of the picture, filled with `ground`, with `ratio` device pixels
// to each: a painter on it draws in the picture's own pixels, at the device's detail.
QImage canvas(int w, int h, qreal ratio, const QColor& ground) {
    if (!(ratio > 0))
        ratio = 1;
    QImage img(int(std::lround(w * ratio)), int(std::lround(h * ratio)), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(ground);
    return img;
}

} // namespace

QImage programIcon(qreal ratio) {
    QImage img = canvas(32, 32, ratio, QColor(0, 128, 0)); // dark green ground
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Without antialiasing a one-pixel line fills the pixel to the right of and below its
    // coordinate; a wider pen, as at a ratio above 1, is centred on it. Half a pixel across
    // and down keeps every line where it is at 1x.
    if (img.devicePixelRatio() != 1)
        p.translate(0.5, 0.5);

    // Egg-shaped face: wider at the top, narrowing to the chin.
    QPainterPath egg;
    egg.moveTo(16, 2);
    egg.cubicTo(26, 2, 28, 13, 27, 18);
    egg.cubicTo(26, 25, 21, 30, 16, 30);
    egg.cubicTo(11, 30, 6, 25, 5, 18);
    egg.cubicTo(4, 13, 6, 2, 16, 2);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(egg);

    // Dark glasses with blue frames and a bridge.
    p.setPen(QPen(QColor(0, 0, 255), 1));
    p.setBrush(QColor(0, 0, 0));
    p.drawRect(7, 12, 7, 5);
    p.drawRect(18, 12, 7, 5);
    p.drawLine(14, 14, 18, 14);
    p.drawLine(6, 13, 7, 13);
    p.drawLine(25, 13, 26, 13);

    // A small mouth.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(13, 24, 19, 24);
    p.end();

    return img.convertToFormat(QImage::Format_Indexed8, sixteenColours(), Qt::ThresholdDither);
}

QIcon programWindowIcon() {
    QIcon icon;
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(programIcon(ratio)));
    return icon;
}

QImage noEntrySign(qreal ratio) {
    QImage img = canvas(186, 162, ratio, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF disc(18, 6, 150, 150);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(43, 68, 100, 26));
    p.end();
    return img;
}

QImage redBar() {
    return plainField(149, 368, QColor(255, 0, 0));
}

QImage greenBar() {
    return plainField(149, 368, QColor(0, 255, 0));
}

QImage percentSign(qreal ratio) {
    QImage img = canvas(122, 271, ratio, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // Drawn as shapes so no font is needed: two rings and a slash.
    p.drawEllipse(QRectF(8, 8, 7, 9));
    p.drawEllipse(QRectF(21, 25, 7, 9));
    p.drawLine(QPointF(26, 8), QPointF(10, 34));
    p.end();
    return img;
}

} // namespace trasvelo::pictures
