#pragma once

#include <QString>

namespace trasvelo {

class FrmPr;

// Question sessions, answers, the repetition of failed questions and the chart: the
// handlers of the main window's menus "Estudio" and "Estadística" and of its answer boxes.
class SessionController {
  public:
    explicit SessionController(FrmPr& main);

    // "Sesión de preguntas...": choose a topic, reset the session, draw the first question.
    void MenSesClick();
    // "Repetir preguntas falladas": ask again the failures of the last session.
    void MenRepFalClick();
    // "Gráfico": the chart of the last session.
    void MenGrfClick();
    // Draws the next question of the session, or ends the session when none is left.
    // Returns false when the topic file failed and the program has been ended.
    bool SacarNuevaPreg();
    // Draws the next failed question of a repetition. Returns false as above.
    bool SacarPregFalladas();
    // An answer with box `index` (0 top, 1 middle, 2 bottom), by click or F2/F3/F4.
    void TxbReClick(int index);
    // Ends any sound still playing and starts the wave file `name` of the program folder,
    // stored under that name in any letter case.
    void Sonido(const QString& name);

  private:
    // Writes the record buffer's question and its answers, placed by PosCor, into the boxes.
    void showRecord();
    FrmPr& main_;
};

} // namespace trasvelo
