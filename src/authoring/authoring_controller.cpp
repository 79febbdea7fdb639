#include "authoring/authoring_controller.h"

#include "authoring/frm_imp_box.h"
#include "explanations/explanation_store.h"
#include "journal/study_journal.h"
#include "platform/program_folders.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "topics/modarch.h"
#include "topics/topic_file.h"
#include "topics/topic_names.h"
#include "window/frm_cuadro_lista.h"
#include "window/frm_pr.h"
#include "window/frm_stp.h"
#include "window/text_box.h"

#include <QLabel>
#include <QPushButton>

namespace trasvelo {

AuthoringController::AuthoringController(FrmPr& main, StudyJournal& journal)
    : main_(main), journal_(journal), arch_(main.arch()), prompter_(main.services().prompter) {}

// --- Topic creation -------------------------------------------------------------------

void AuthoringController::MenCTClick() {
    if (main_.Modo != ModoInactivo)
        return;
    main_.HabMenus(false);
    QString name;
    for (;;) {
        // A new, empty dialog each time; a refused name brings it back without a message.
        if (askTopicName(prompter_, main_.dialogContext(), arch_).isEmpty()) {
            main_.HabMenus(true);
            return;
        }
        // Spaces only, too long, or a character outside the allowed set: ask again.
        name = topicNameFrom(arch_.NomTem);
        if (!name.isEmpty())
            break;
    }
    // Nothing is written here: the file comes into being at the first save. A topic of the
    // same name (in any letter case) is used as it is, and new questions go after its own.
    arch_.NomTem = topicFileName(name);
    enterAddingFromCreation();
}

// --- Adding questions -----------------------------------------------------------------

void AuthoringController::MenApClick() {
    if (main_.Modo != ModoInactivo)
        return;
    main_.HabMenus(false);
    if (chooseTopic(prompter_, main_.dialogContext(), arch_).isEmpty()) {
        main_.HabMenus(true);
        return;
    }
    if (!arch_.AbrArchivo(arch_.NomTem, 0))
        return; // the program has ended
    if (arch_.count() > MaxPreguntas - 1) {
        prompter_.messageBox(arch_.NomTem.toUpper() + QLatin1Char(' ') + msg(38), MsgButtons::Ok,
                             MsgIcon::Critical);
        main_.HabMenus(true);
        arch_.close();
        return;
    }
    arch_.close();
    enterAddingFromMenu();
}

void AuthoringController::CmdGuaPreClick() {
    if (main_.Modo != ModoAnadir)
        return;
    // Opening creates the file of a topic that has none yet.
    if (!arch_.AbrArchivo(arch_.NomTem, 0))
        return; // the program has ended
    const int count = arch_.count();
    const bool lastPlace = count == MaxPreguntas - 1;
    if (count > MaxPreguntas - 1) {
        prompter_.messageBox(msg(38), MsgButtons::Ok, MsgIcon::Critical);
        arch_.close();
        return;
    }
    if (!confirmSave()) {
        arch_.close();
        return;
    }
    if (lastPlace)
        prompter_.messageBox(msg(45), MsgButtons::Ok, MsgIcon::Critical);

    const QuestionTexts texts = boxTexts();
    arch_.Reg.set(texts[0], texts[1], texts[2], texts[3]);
    // One piece of 2400 bytes at count + 1 (over an incomplete tail), on the disk before
    // this returns. Should another program (trasvelo-temario) have added questions while
    // the question was asked, the new one goes after them, unless they filled the topic.
    const int result = arch_.appendRecord(MaxPreguntas);
    if (result == ModArch::TopicFull) {
        prompter_.messageBox(msg(38), MsgButtons::Ok, MsgIcon::Critical);
        arch_.close();
        return; // as for a topic full at the save: the texts and the mode stay
    }
    if (result != 0) {
        prompter_.messageBox(saveFailureText(), MsgButtons::Ok, MsgIcon::Critical);
        arch_.close();
        return; // the texts and the mode stay; the user may try again
    }
    arch_.close();

    main_.clearBoxes();
    main_.TxbPe->setFocus();
    if (lastPlace)
        main_.CmdSalirClick();
}

// --- Editing questions ----------------------------------------------------------------

void AuthoringController::MenModPreClick() {
    if (main_.Modo != ModoInactivo)
        return;
    if (chooseTopic(prompter_, main_.dialogContext(), arch_).isEmpty())
        return; // nothing was changed: the menus were not disabled
    if (!arch_.ComArchivo(arch_.NomTem))
        return; // the program has ended
    if (!arch_.AbrArchivo(arch_.NomTem, 0))
        return;
    main_.Modo = ModoModificar;
    main_.Ses.NumPre = 1;
    const int count = arch_.count();
    arch_.readRecord(main_.Ses.NumPre);
    main_.HabMenus(false);

    if (count < 1) {
        // A topic without questions has nothing to walk: it ends at once, as the walk
        // ends after its last question.
        showFrmStp(prompter_, main_.dialogContext());
        arch_.close();
        main_.CmdSalirClick();
        return;
    }

    main_.setBackground(colours::ColorTrabajo);
    showInstructions();
    enableBoxes();
    main_.CmdSeguir->setEnabled(true);
    main_.CmdSeguir->show();
    // Centred where the layout puts CmdGuaPre, reckoned with CmdHlp's size; it keeps its
    // own size and this place for the whole walk.
    const TwipRect& help = main_.layoutTwips().CmdHlp;
    const QPointF at = continueButtonPlace(main_.outerWidthTwips(), main_.outerHeightTwips(),
                                           help.width, help.height);
    main_.placeControl(main_.CmdSeguir, TwipRect{at.x(), at.y(), 1575, 495});
    main_.TxbPe->setFocus();
    fillBoxes();
    arch_.close();
}

void AuthoringController::CmdSeguirClick() {
    if (main_.Modo != ModoModificar)
        return;
    if (!arch_.ComArchivo(arch_.NomTem))
        return; // the program has ended
    if (!arch_.AbrArchivo(arch_.NomTem, 0))
        return;
    const int count = arch_.count();
    int& numPre = main_.Ses.NumPre;
    arch_.readRecord(numPre);

    const QuestionTexts texts = boxTexts();
    if (questionChanged(texts, arch_.Reg) && confirmSave()) {
        // A changed box that no longer fits its field is refused rather than cut: the user
        // shortens it and saves again.
        if (changedFieldTooLong(texts, arch_.Reg)) {
            prompter_.messageBox(msg(41), MsgButtons::Ok, MsgIcon::Critical);
            arch_.close();
            return;
        }
        // Boxes left untouched go back into the record exactly as they were read.
        const QuestionIdentity before = questionIdentity(arch_.Reg);
        arch_.Reg = recordToSave(texts, arch_.Reg);
        if (arch_.writeRecord(numPre) != 0) {
            prompter_.messageBox(saveFailureText(), MsgButtons::Ok, MsgIcon::Critical);
            arch_.close();
            return; // the same question stays on screen with the user's texts
        }
        const QuestionIdentity after = questionIdentity(arch_.Reg);
        journal_.recordIdentityChange(arch_.NomTem, numPre, before, after);
        if (after != before)
            followExplanation(before);
    }

    ++numPre;
    // Past the last record. (Also when the file has shrunk under the walk since the last
    // click, which would otherwise never end.)
    if (numPre > count) {
        endEditing();
        return;
    }
    arch_.readRecord(numPre);
    fillBoxes();
    arch_.close();
}

void AuthoringController::followExplanation(QuestionIdentity before) {
    // Beside the journal and without it: the explanations are a file of their own. A failure
    // never touches the editing, whose record is saved; it is said on the standard error.
    const explanations::StoreChange followed = explanations::followEdit(
        arch_.RutaApp, before, arch_.Reg.toBytes(), explanations::Waiter::Program);
    if (!followed.error.isEmpty())
        sayOnStandardError({QStringLiteral("la explicación de la pregunta %1 de %2 no sigue a su "
                                           "cambio en %3: %4")
                                .arg(QString::number(main_.Ses.NumPre), arch_.NomTem,
                                     explanations::storePath(arch_.RutaApp), followed.error)});
}

void AuthoringController::endEditing() {
    showFrmStp(prompter_, main_.dialogContext());
    arch_.close();
    main_.CmdSalirClick();
}

// --- Shared steps ---------------------------------------------------------------------

void AuthoringController::enableBoxes() {
    for (TextBox* b : main_.boxes())
        b->setEnabled(true);
    main_.CuaInt->hide();
    for (TextBox* b : main_.boxes())
        b->show();
    for (TextBox* b : main_.boxes())
        b->setLocked(false);
}

void AuthoringController::showInstructions() {
    main_.LN->setText(msg(10));
    main_.LN->setEnabled(true);
    main_.LN->show();
}

void AuthoringController::enterAddingFromMenu() {
    main_.setBackground(colours::ColorTrabajo);
    enableBoxes();
    main_.CmdGuaPre->setEnabled(true);
    main_.CmdGuaPre->show();
    showInstructions();
    main_.TxbPe->setFocus();
    main_.Modo = ModoAnadir;
}

void AuthoringController::enterAddingFromCreation() {
    main_.setBackground(colours::ColorTrabajo);
    showInstructions();
    enableBoxes();
    main_.CmdGuaPre->setEnabled(true);
    main_.CmdGuaPre->show();
    // CmdHlp goes once more where the layout puts it.
    const TwipRect& help = main_.layoutTwips().CmdHlp;
    const QPointF at =
        helpButtonPlace(main_.outerWidthTwips(), main_.outerHeightTwips(), help.width, help.height);
    main_.placeControl(main_.CmdHlp, TwipRect{at.x(), at.y(), help.width, help.height});
    main_.TxbPe->setFocus();
    main_.Modo = ModoAnadir;
}

void AuthoringController::fillBoxes() {
    const QuestionTexts shown = shownTexts(arch_.Reg);
    main_.TxbPe->setText(shown[0]);
    for (int i = 0; i < 3; ++i)
        main_.TxbRe[i]->setText(shown[i + 1]);
}

QuestionTexts AuthoringController::boxTexts() const {
    return {main_.TxbPe->text(), main_.TxbRe[0]->text(), main_.TxbRe[1]->text(),
            main_.TxbRe[2]->text()};
}

bool AuthoringController::confirmSave() {
    return prompter_.messageBox(saveQuestionText(), MsgButtons::YesNo, MsgIcon::Question) ==
           MsgAnswer::Yes;
}

} // namespace trasvelo
