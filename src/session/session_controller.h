#pragma once

#include "journal/question_identity.h"

#include <QString>

namespace trasvelo {

class FrmPr;
class StudyJournal;

// Question sessions, answers, the repetition of failed questions and the chart: the
// handlers of the main window's menus "Estudio" and "Estadística" and of its answer boxes.
// Every answer of a session or a repetition also goes into the study journal, beside what
// the session does and never changing it.
class SessionController {
  public:
    SessionController(FrmPr& main, StudyJournal& journal);

    // "Sesión de preguntas...": choose a topic, reset the session, draw the first question.
    void MenSesClick();
    // "Sesión de preguntas..." with the topic `name` of the program folder (with or without
    // ".pre", letter case ignored) chosen instead of showing the chooser, as the program's
    // --sesion asks. A name that is no topic of the folder gets the missing-file message and
    // the window stays idle: nothing had started. Only from the idle window.
    void sessionOn(const QString& name);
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
    // The main window's CmdSalir has been clicked (by itself, or by Esc): a session or a
    // repetition it left ends in the journal.
    void activityLeft();
    // The program ends (the window's close box, its exit command): a session or a repetition
    // still under way ends in the journal as left, as Esc would have ended it.
    void programEnding();

  private:
    // The session on the topic chosen (NomTem): the state reset, the first question drawn.
    void startSession();
    // Looks up where the two answer sounds are stored, once for a session or a repetition:
    // an answer then plays them without listing the program folder, however many files it
    // holds. A file added later under its exact name still plays; one added in another
    // letter case is found by the next session.
    void findSoundFiles();
    // Writes the record buffer's question and its answers, placed by PosCor, into the boxes.
    void showRecord();
    FrmPr& main_;
    StudyJournal& journal_;
    // The question on screen, for its answer's row in the journal.
    QuestionIdentity shownQuestion_ = 0;
    qint64 shownAtMs_ = 0; // on the journal's steady clock
    // The answer sounds as findSoundFiles found them: name -> path ("" while not looked up).
    QString rightSoundPath_;
    QString wrongSoundPath_;
};

} // namespace trasvelo
