#pragma once

#include "window/twips.h"

namespace trasvelo {

// What the chart shows of the last session.
struct ChartFigures {
    int failures = 0;            // NuFal
    int hits = 0;                // NuSac − 1 − NuFal
    double failuresHeight = 0.0; // 3600 / NuSac × failures, twips
    double hitsHeight = 0.0;     // 3600 / NuSac × hits, twips
};

// The figures from the counts of the last session. The heights are divided by NuSac (the
// questions answered + 1), in floating point. With no draw counted (NuSac < 1) there are no
// hits and both bars are 0 high, rather than a division by zero.
ChartFigures chartFigures(int NuSac, int NuFal);

// The chart window's outer size (0.65 × 0.75 of the main window's outer size) and its place
// ((main − own) / 2), in twips from the screen's corner.
TwipRect chartWindow(double mainWidth, double mainHeight);

// Places and sizes of the chart's controls, in twips within its inner area.
struct GrfLayout {
    // Fixed sizes of the labels and the button.
    static constexpr double EtiExpLeft = 360;
    static constexpr double EtiExpWidth = 6615, EtiExpHeight = 375;
    static constexpr double EtiErrWidth = 2655, EtiErrHeight = 375;
    static constexpr double EtiFWidth = 735, EtiFHeight = 495;
    static constexpr double EtiAciWidth = 2895, EtiAciHeight = 375;
    static constexpr double EtiAWidth = 735, EtiAHeight = 495;
    static constexpr double CmdCanWidth = 1335, CmdCanHeight = 495;

    TwipRect EtiExp, EtiErr, EtiF, EtiAci, EtiA;
    TwipRect CuadroErr, CuaTanPor, CuadroAci;
    TwipRect CmdCan;
    bool operator==(const GrfLayout&) const = default;
};

// The chart's layout for its outer width W and height H. The labels' left edges come from
// H (EtiA's is H itself), those of the bars and the per-cent picture from W; both bars
// start 0 high on the line H / 5.
GrfLayout DimensionesGRF(double W, double H);

} // namespace trasvelo
