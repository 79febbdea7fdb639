#pragma once

namespace trasvelo {

class FrmPr;

// Question sessions, answers, the repetition of failed questions and the chart.
class SessionController {
  public:
    explicit SessionController(FrmPr& main);

    void MenSesClick();
    void MenRepFalClick();
    void MenGrfClick();
    void SacarNuevaPreg();
    void SacarPregFalladas();
    void TxbReClick(int index);

  private:
    FrmPr& main_;
};

} // namespace trasvelo
