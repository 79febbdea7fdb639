#pragma once

namespace trasvelo {

class FrmPr;

// Creating topics, adding questions and editing question texts.
class AuthoringController {
  public:
    explicit AuthoringController(FrmPr& main);

    void MenCTClick();
    void MenApClick();
    void MenModPreClick();
    void CmdGuaPreClick();
    void CmdSeguirClick();

  private:
    FrmPr& main_;
};

} // namespace trasvelo
