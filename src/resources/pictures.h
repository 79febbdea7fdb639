#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

namespace trasvelo {

// Colours of the program, as RGB.
namespace colours {
inline const QColor White{255, 255, 255};
inline const QColor Black{0, 0, 0};
inline const QColor Red{255, 0, 0};
inline const QColor Green{0, 255, 0};
inline const QColor DarkGreen{0, 128, 0};
// The brown background of every activity (ColorTrabajo).
inline const QColor ColorTrabajo{128, 64, 0};
} // namespace colours

// The pictures of the program, drawn in code so that nothing but the program ships. Sizes
// are in the picture's own pixels, which a window shows one to a logical pixel. `ratio` is
// the device pixels to each of them, the screen's devicePixelRatio (2 at a scale of 200 %):
// the picture is drawn at that detail, into an image of that many more pixels that carries
// the ratio (QImage::devicePixelRatio), so that it shows at the same size and place, as sharp
// as the text beside it, not as a 1x picture enlarged.
namespace pictures {
// 32 x 32, 16 colours: a white egg-shaped face with a black outline wearing dark
// glasses with blue frames, on a dark green ground.
QImage programIcon(qreal ratio = 1);
// The program's icon as every window carries it: drawn at 1x and 2x.
QIcon programWindowIcon();
// 186 x 162: a round red no-entry sign (red disc, white bar, thin black outline) on white.
QImage noEntrySign(qreal ratio = 1);
// 149 x 368 plain fields for the chart bars: a plain field enlarged is the same field.
QImage redBar();
QImage greenBar();
// 122 x 271 white field with a small black per-cent sign near its top-left corner.
QImage percentSign(qreal ratio = 1);
} // namespace pictures

} // namespace trasvelo
