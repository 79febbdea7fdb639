#pragma once

#include "authoring/authoring_rules.h"
#include "journal/question_identity.h"

namespace trasvelo {

class FrmPr;
class ModArch;
class Prompter;
class StudyJournal;

// Creating topics, adding questions and editing question texts.
//
// Adding (Modo = ModoAnadir) appends each confirmed question as a new record after the last
// whole one; editing (Modo = ModoModificar) walks the records in order and rewrites the one
// on screen in place when the user confirms a change. The topic file is opened and closed
// within each click, and the boxes are cleared or refilled only once a write has succeeded,
// so a failed save never loses what the user typed. A saved change of a question's text or
// right answer changes its identity, which the study journal records so that the question's
// history follows it, and which the teacher's explanation of the question follows too.
class AuthoringController {
  public:
    AuthoringController(FrmPr& main, StudyJournal& journal);

    // "&Nuevo...": asks for a topic name and enters the adding mode for it.
    void MenCTClick();
    // "&Añadir preguntas...": chooses a topic and enters the adding mode for it.
    void MenApClick();
    // "&Modificar texto preguntas": chooses a topic and shows its first question.
    void MenModPreClick();
    // Saves the four boxes as a new question of NomTem.
    void CmdGuaPreClick();
    // Saves the question on screen if it changed and the user agrees, then shows the next.
    void CmdSeguirClick();

  private:
    // The entry view with CmdGuaPre, in the order of each way in.
    void enterAddingFromMenu();
    void enterAddingFromCreation();
    void enableBoxes();
    void showInstructions();
    void fillBoxes();
    QuestionTexts boxTexts() const;
    bool confirmSave();
    void endEditing();
    // The explanation of the question `before` goes with it to the record just saved.
    void followExplanation(QuestionIdentity before);

    FrmPr& main_;
    StudyJournal& journal_;
    ModArch& arch_;
    Prompter& prompter_;
};

} // namespace trasvelo
