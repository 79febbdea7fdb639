#pragma once

#include <QColor>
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

// The pictures of the program, drawn in code so that nothing but the program ships.
namespace pictures {
// 32 x 32, 16 colours: a white egg-shaped face with a black outline wearing dark
// glasses with blue frames, on a dark green ground.
QImage programIcon();
// 186 x 162: a round red no-entry sign (red disc, white bar, thin black outline) on white.
QImage noEntrySign();
// 149 x 368 plain fields for the chart bars.
QImage redBar();
QImage greenBar();
// 122 x 271 white field with a small black per-cent sign near its top-left corner.
QImage percentSign();
} // namespace pictures

} // namespace trasvelo
