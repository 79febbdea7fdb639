#pragma once

#include "window/twips.h"

namespace trasvelo {

// Places and sizes of the main window's controls that the layout sets, in twips.
struct MainLayout {
    TwipRect TxbPe;
    TwipRect LN;
    TwipRect CuaInt;
    TwipRect TxbRe[3];
    TwipRect CmdSalir;
    TwipRect CmdGuaPre;
    TwipRect CmdHlp;

    // The design places, before the first layout.
    static MainLayout design();
    bool operator==(const MainLayout&) const = default;
};

// The layout of the main window for an outer width W and height H (twips), from the
// current places. Statements run in order, so LN's top reads the answer box height that
// the previous run left.
MainLayout Dimensiones(double W, double H, const MainLayout& current);

// CmdHlp's place by the layout's formula, from its width and height.
QPointF helpButtonPlace(double W, double H, double width, double height);
// CmdSeguir's place while editing: centred like CmdGuaPre, with CmdHlp's size.
QPointF continueButtonPlace(double W, double H, double helpWidth, double helpHeight);

} // namespace trasvelo
