#include "authoring/authoring_controller.h"

#include "app/frm_pr.h"

namespace trasvelo {

AuthoringController::AuthoringController(FrmPr& main) : main_(main) {}

void AuthoringController::MenCTClick() {}
void AuthoringController::MenApClick() {}
void AuthoringController::MenModPreClick() {}
void AuthoringController::CmdGuaPreClick() {}
void AuthoringController::CmdSeguirClick() {}

} // namespace trasvelo
