/*
 * Computes the places of the main window's controls, in twips, from its outer size. Nothing is
 * kept here: the caller passes each result back in as the next current layout.
 */
#include "window/layout.h"

namespace trasvelo {

MainLayout MainLayout::design() {
    MainLayout l;
    l.TxbPe = {240, 120, 8895, 1095};
    l.TxbRe[0] = {240, 1560, 8895, 1095};
    l.TxbRe[1] = {240, 2880, 8895, 1095};
    l.TxbRe[2] = {240, 4200, 8895, 1095};
    l.CmdGuaPre = {720, 5280, 1815, 495};
    l.LN = {240, 1320, 7935, 255};
    l.CmdHlp = {7080, 5280, 1815, 495};
    l.CmdSalir = {3480, 5280, 1815, 495};
    l.CuaInt = {3720, 1800, 855, 1575};
    return l;
}

MainLayout Dimensiones(double W, double H, const MainLayout& current) {
    // Starts from a copy, so values with no formula, such as LN's left and width, carry over.
    MainLayout l = current;
    l.TxbPe.width = W * 0.95;
    l.TxbPe.height = H * 0.17;
    l.TxbPe.top = (H - l.TxbPe.height) / 90;
    // From the design layout with H = 6000, the first run gives (6000 - 1095) / 4.3, about 1141.
    // The box height then becomes 1020, so the second run gives about 1158 and later ones stay
    // there.
    l.LN.top = (H - l.TxbRe[0].height) / 4.3;
    // Together with the next line, puts the lower right corner of CuaInt at W / 2, H / 2.
    l.CuaInt.top = H / 2 - l.CuaInt.height;
    l.CuaInt.left = W / 2 - l.CuaInt.width;
    l.TxbRe[0].width = W * 0.95;
    l.TxbRe[0].height = H * 0.17;
    l.TxbRe[0].top = (H - l.TxbRe[0].height) / 3.7;
    l.TxbRe[1].width = W * 0.95;
    l.TxbRe[1].height = H * 0.17;
    l.TxbRe[1].top = (H - l.TxbRe[1].height) / 2.04;
    l.TxbRe[2].width = W * 0.95;
    l.TxbRe[2].height = H * 0.17;
    l.TxbRe[2].top = (H - l.TxbRe[2].height) / 1.4;
    l.CmdSalir.left = (W - l.CmdSalir.width) / 6;
    l.CmdSalir.top = (H - l.CmdSalir.height) / 1.14;
    l.CmdGuaPre.left = (W - l.CmdGuaPre.width) / 2;
    l.CmdGuaPre.top = (H - l.CmdGuaPre.height) / 1.14;
    const QPointF help = helpButtonPlace(W, H, l.CmdHlp.width, l.CmdHlp.height);
    l.CmdHlp.left = help.x();
    l.CmdHlp.top = help.y();
    return l;
}

QPointF helpButtonPlace(double W, double H, double width, double height) {
    return QPointF((W - width) / 1.2, (H - height) / 1.14);
}

QPointF continueButtonPlace(double W, double H, double helpWidth, double helpHeight) {
    return QPointF((W - helpWidth) / 2, (H - helpHeight) / 1.14);
}

} // namespace trasvelo
