/*
 * Turns the session's counts into bar heights and computes the geometry of the chart window and
 * its controls, without touching a widget. FrmGRF passes the size from chartWindow to
 * DimensionesGRF and adds the heights from chartFigures afterwards.
 */
#include "session/chart.h"

namespace trasvelo {

ChartFigures chartFigures(int NuSac, int NuFal) {
    ChartFigures f;
    f.failures = NuFal;
    if (NuSac < 1)
        return f; // no draw counted: nothing answered, nothing to divide by
    // The latest draw has no answer yet, hence the minus one. NuSac 11 and NuFal 3 give 7 hits and
    // heights of about 982 and 2291 twips, together less than 3600.
    f.hits = NuSac - 1 - NuFal;
    f.failuresHeight = 3600.0 / NuSac * f.failures;
    f.hitsHeight = 3600.0 / NuSac * f.hits;
    return f;
}

TwipRect chartWindow(double mainWidth, double mainHeight) {
    TwipRect r;
    r.width = mainWidth * 0.65;
    r.height = mainHeight * 0.75;
    const QPointF place = dialogPlace(mainWidth, mainHeight, r.width, r.height);
    r.left = place.x();
    r.top = place.y();
    return r;
}

GrfLayout DimensionesGRF(double W, double H) {
    using L = GrfLayout;
    L g;
    g.EtiExp = {L::EtiExpLeft, H / 18, L::EtiExpWidth, L::EtiExpHeight};
    g.EtiErr = {H / 18, H / 8, L::EtiErrWidth, L::EtiErrHeight};
    g.EtiF = {H / 2.3, H / 8, L::EtiFWidth, L::EtiFHeight};
    g.EtiAci = {H / 1.8, H / 8, L::EtiAciWidth, L::EtiAciHeight};
    g.EtiA = {H, H / 8, L::EtiAWidth, L::EtiAHeight};
    // The height stays 0 here; FrmGRF::load fills it in for both bars.
    g.CuadroErr = {W / 8, H / 5, W / 6, 0};
    g.CuaTanPor = {W / 2.5, H / 5, W / 10, H / 3};
    g.CuadroAci = {W / 1.8, H / 5, W / 6, 0};
    g.CmdCan = {(W - L::CmdCanWidth) / 2, (H - L::CmdCanHeight) / 1.14, L::CmdCanWidth,
                L::CmdCanHeight};
    return g;
}

} // namespace trasvelo
