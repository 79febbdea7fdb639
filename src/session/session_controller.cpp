#include "session/session_controller.h"

#include "app/frm_pr.h"

namespace trasvelo {

SessionController::SessionController(FrmPr& main) : main_(main) {}

void SessionController::MenSesClick() {}
void SessionController::MenRepFalClick() {}
void SessionController::MenGrfClick() {}
void SessionController::SacarNuevaPreg() {}
void SessionController::SacarPregFalladas() {}
void SessionController::TxbReClick(int) {}

} // namespace trasvelo
