#pragma once

#include "session/chart.h"
#include "window/program_dialog.h"

class QLabel;
class QPushButton;

namespace trasvelo {

class ModArch;

// The chart of the last session: the failures and the hits, each as a number and as a
// bar (red and green) that grows down from a common line. Sized and placed from the main
// window; Cancelar, Enter, Esc and the close box close it.
class FrmGRF : public ProgramDialog {
    Q_OBJECT
  public:
    FrmGRF(const DialogContext& context, ModArch& arch);

    // The load: size, place, layout, captions and figures, in that order. Returns false
    // when the topic of the last session is missing: the program has then been ended and
    // the chart must not be shown.
    bool load();
    // Lays the controls out from the window's outer width and height.
    void DimensionesGRF();

    // Outer size in twips, as the load set it (the window system rounds it to pixels).
    double outerWidth() const { return W_; }
    double outerHeight() const { return H_; }
    // Places and sizes of the controls in twips, bar heights included.
    const GrfLayout& layoutTwips() const { return layout_; }

    QLabel* EtiExp = nullptr;
    QLabel* EtiErr = nullptr;
    QLabel* EtiF = nullptr;
    QLabel* EtiAci = nullptr;
    QLabel* EtiA = nullptr;
    QLabel* CuadroErr = nullptr;
    QLabel* CuadroAci = nullptr;
    QLabel* CuaTanPor = nullptr;
    QPushButton* CmdCan = nullptr;

  private:
    void describeFigures(const ChartFigures& figures);
    ModArch& arch_;
    double W_ = 0;
    double H_ = 0;
    GrfLayout layout_;
};

} // namespace trasvelo
