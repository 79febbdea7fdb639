#include "session/session_controller.h"

#include "journal/study_journal.h"
#include "platform/file_system.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "resources/catalogue.h"
#include "resources/pictures.h"
#include "session/answers.h"
#include "session/frm_grf.h"
#include "session/frm_mb.h"
#include "topics/modarch.h"
#include "window/frm_cuadro_lista.h"
#include "window/frm_pr.h"
#include "window/frm_stp.h"
#include "window/text_box.h"

#include <QLabel>

namespace trasvelo {

namespace {

// The answer in box `box` (0 top) when the right one stands at PosCor: the placement table
// says which field the box shows.
ChosenAnswer chosenAnswer(int PosCor, int box) {
    switch (placementTable(PosCor)[box]) {
    case AnswerField::ResCor:
        return ChosenAnswer::Right;
    case AnswerField::ResFal1:
        return ChosenAnswer::FirstWrong;
    case AnswerField::ResFal2:
        return ChosenAnswer::SecondWrong;
    }
    return ChosenAnswer::Right;
}

} // namespace

SessionController::SessionController(FrmPr& main, StudyJournal& journal)
    : main_(main), journal_(journal) {}

void SessionController::MenSesClick() {
    ModArch& arch = main_.arch();
    if (chooseTopic(main_.services().prompter, main_.dialogContext(), arch).isEmpty())
        return; // cancelled: the last session stays as it was
    startSession();
}

void SessionController::sessionOn(const QString& name) {
    if (main_.Modo != ModoInactivo)
        return;
    ModArch& arch = main_.arch();
    const QString fileName =
        name.endsWith(QLatin1String(".pre"), Qt::CaseInsensitive) ? name : name + ".pre";
    // A topic of the program folder, as the chooser lists them: a name with a folder in it
    // is none.
    const QString stored = fileName.contains(QLatin1Char('/'))
                               ? QString()
                               : storedName(main_.services().files, arch.RutaApp, fileName);
    if (stored.isEmpty()) {
        main_.services().prompter.messageBox(msg(6) + QLatin1Char(' ') + fileName, MsgButtons::Ok,
                                             MsgIcon::Critical);
        return;
    }
    arch.NomTem = stored;
    startSession();
}

void SessionController::startSession() {
    ModArch& arch = main_.arch();
    SessionState& ses = main_.Ses;
    main_.setBackground(colours::ColorTrabajo);
    main_.HabMenus(false, true);
    ses.NumPre = 0;
    arch.NuSac = 0;
    arch.NuFal = 0;
    ses.resetFalladas();
    arch.TemSes = arch.NomTem;
    ses.RepFal = false;
    ses.IndFal = 0;
    main_.CuaInt->hide();
    findSoundFiles();
    journal_.beginSession(StudyKind::Session, arch.TemSes);
    // The mode comes before the first draw, so an empty topic ends like any other session.
    main_.Modo = ModoSesion;
    SacarNuevaPreg();
}

bool SessionController::SacarNuevaPreg() {
    ModArch& arch = main_.arch();
    SessionState& ses = main_.Ses;
    if (!arch.ComArchivo(arch.NomTem))
        return false;
    if (!arch.AbrArchivo(arch.NomTem, 0))
        return false;
    const int n = arch.count();
    ++arch.NuSac;
    main_.services().random.reseedFromTimeOfDay();
    ++ses.NumPre;
    if (ses.NumPre == n + 1) {
        journal_.endSession(SessionEnd::Finished);
        showFrmStp(main_.services().prompter, main_.dialogContext());
        arch.close();
        main_.CmdSalirClick();
        return true;
    }
    // Only a topic file that has shrunk since the last draw gets past the end.
    if (ses.NumPre < 1)
        ses.NumPre = 1;
    if (ses.NumPre > n)
        ses.NumPre = n;
    arch.readRecord(ses.NumPre);
    showRecord();
    arch.close();
    return true;
}

bool SessionController::SacarPregFalladas() {
    ModArch& arch = main_.arch();
    SessionState& ses = main_.Ses;
    ++ses.IndFal;
    if (!arch.ComArchivo(arch.TemSes))
        return false;
    if (!arch.AbrArchivo(arch.TemSes, 0))
        return false;
    main_.services().random.reseedFromTimeOfDay();
    ses.NumPre = ses.fallada(ses.IndFal);
    // A record past the end of a topic replaced by a shorter one reads as spaces.
    arch.readRecord(ses.NumPre);
    showRecord();
    arch.close();
    return true;
}

void SessionController::showRecord() {
    const RegPre& reg = main_.arch().Reg;
    SessionState& ses = main_.Ses;
    main_.TxbPe->setText(reg.TexPre);
    ses.PosCor = positionFromRandom(main_.services().random.next());
    const std::array<QString, 3> boxes = placeAnswers(reg, ses.PosCor);
    for (int i = 0; i < 3; ++i)
        main_.TxbRe[i]->setText(boxes[i]);
    shownQuestion_ = questionIdentity(reg);
    shownAtMs_ = journal_.clock().steadyMs();
}

void SessionController::TxbReClick(int index) {
    // Only a question on screen takes an answer; while adding or editing a click only
    // places the caret.
    if (main_.Modo != ModoSesion || index < 0 || index > 2)
        return;
    ModArch& arch = main_.arch();
    SessionState& ses = main_.Ses;
    Prompter& prompter = main_.services().prompter;
    // Written while the sound starts and the feedback is built, and in the journal before
    // the feedback shows: a program killed once the student sees the answer taken keeps it.
    journal_.recordAnswer(ses.NumPre, shownQuestion_, chosenAnswer(ses.PosCor, index), index + 1,
                          journal_.clock().steadyMs() - shownAtMs_);
    const auto answerKept = [this] { journal_.settleAnswer(); };
    if (ses.PosCor == index + 1) {
        Sonido(RightSound);
        showFrmMB(prompter, main_.dialogContext(), 4, 0, answerKept);
    } else {
        Sonido(WrongSound);
        showFrmMB(prompter, main_.dialogContext(), 5, ses.PosCor, answerKept);
        // Recorded only once the feedback has been closed.
        if (!ses.RepFal) {
            ++arch.NuFal;
            ses.setFallada(arch.NuFal, ses.NumPre);
        }
    }
    if (!ses.RepFal) {
        SacarNuevaPreg();
        return;
    }
    if (ses.IndFal < arch.NuFal) {
        SacarPregFalladas();
        return;
    }
    // The last failed question has been answered.
    journal_.endSession(SessionEnd::Finished);
    showFrmStp(prompter, main_.dialogContext());
    ses.IndFal = 0;
    main_.setBackground(colours::White);
    main_.HabMenus(true, true);
    main_.CuaInt->show();
    main_.clearBoxes();
    main_.Modo = ModoInactivo;
}

void SessionController::findSoundFiles() {
    // Found as a topic file is: the exact name first, then letter case ignored. A missing
    // file keeps its name and plays as silence.
    FileSystem& files = main_.services().files;
    const QString& folder = main_.arch().RutaApp;
    rightSoundPath_ = storedPath(files, folder, RightSound);
    wrongSoundPath_ = storedPath(files, folder, WrongSound);
    // Ready before the first answer, so that its sound starts at once.
    main_.services().sound.prepare({rightSoundPath_, wrongSoundPath_});
}

void SessionController::Sonido(const QString& name) {
    SoundPlayer& sound = main_.services().sound;
    sound.stop();
    if (name == RightSound && !rightSoundPath_.isEmpty())
        sound.play(rightSoundPath_);
    else if (name == WrongSound && !wrongSoundPath_.isEmpty())
        sound.play(wrongSoundPath_);
    else
        sound.play(storedPath(main_.services().files, main_.arch().RutaApp, name));
}

void SessionController::MenRepFalClick() {
    ModArch& arch = main_.arch();
    SessionState& ses = main_.Ses;
    if (arch.NuFal == 0) {
        main_.services().prompter.messageBox(msg(50), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    ses.RepFal = true;
    ses.IndFal = 0; // every repetition starts again from the first failure
    main_.setBackground(colours::ColorTrabajo);
    main_.HabMenus(false, true);
    main_.CuaInt->hide();
    findSoundFiles();
    journal_.beginSession(StudyKind::Repetition, arch.TemSes);
    if (!SacarPregFalladas())
        return;
    main_.Modo = ModoSesion;
}

void SessionController::activityLeft() {
    if (journal_.sessionOpen() && main_.Modo != ModoSesion)
        journal_.endSession(SessionEnd::Left);
}

void SessionController::programEnding() {
    if (journal_.sessionOpen())
        journal_.endSession(SessionEnd::Left);
}

void SessionController::MenGrfClick() {
    ModArch& arch = main_.arch();
    Prompter& prompter = main_.services().prompter;
    if (arch.TemSes.isEmpty()) {
        prompter.messageBox(msg(51), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    FrmGRF chart(main_.dialogContext(), arch);
    if (!chart.load())
        return;
    prompter.showModal(chart);
}

} // namespace trasvelo
