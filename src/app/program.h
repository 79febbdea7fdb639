#pragma once

#include "authoring/authoring_controller.h"
#include "help/help_controller.h"
#include "journal/study_journal.h"
#include "maintenance/maintenance_controller.h"
#include "session/session_controller.h"
#include "window/frm_pr.h"

#include <QString>
#include <QStringList>

class QApplication;

namespace trasvelo {

class InstanceGuard;
class ModArch;
struct Services;

// Topic files named on the command line, and the folder of the user's topics they go to.
struct ArrivingTopics {
    QStringList files;
    QString folder;
};

// The program: the main window and the controllers of its activities, made on the same
// services and shared state, with every menu entry, button and key of the window connected
// to the handler that answers it (wiring.cpp).
class Program {
  public:
    Program(Services& services, ModArch& arch);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up: places the main window on a screen of the given size in twips, refuses a
    // second copy of the program, fixes RutaApp from the folder of the program file as the
    // platform gives it, and loads the window with the help of `helpFolder` ("" for the
    // program folder). Returns false when the program was ended (another copy is running).
    // A second copy adds the `arriving` topics first (addArrivingTopics), then refuses to
    // run; the running copy adds them once its window shows.
    bool load(double screenWidth, double screenHeight, const QString& programFolder,
              InstanceGuard& guard, const QString& helpFolder = QString(),
              const ArrivingTopics& arriving = {});

    // Adds each topic file to the folder (authoring/topic_arrival.h), and tells the user
    // what was not added and why, then what was: each a message box, when there is
    // anything to tell.
    void addArrivingTopics(const ArrivingTopics& arriving);

    FrmPr& form() { return form_; }
    SessionController& session() { return session_; }
    AuthoringController& authoring() { return authoring_; }
    MaintenanceController& maintenance() { return maintenance_; }
    HelpController& help() { return help_; }
    StudyJournal& journal() { return journal_; }

    // "Sesión de preguntas..." with the topic `name` chosen, as --sesion asks once the
    // program has started (SessionController::sessionOn).
    void sessionOn(const QString& name);
    // An answer with box `index`, as a click on it or F2/F3/F4 gives it.
    void TxbReClick(int index);
    void SacarNuevaPreg();
    void SacarPregFalladas();
    // Breaks a field into printer lines (maintenance/line_breaking.h).
    QString PonerSalLinRetCar(const QString& a) const;

  private:
    // Connects the window's menu entries, buttons and keys to their handlers.
    void wire();

    Services& services_;
    ModArch& arch_;
    // The study journal and the window first: the controllers work on them and go before them.
    StudyJournal journal_;
    FrmPr form_;
    SessionController session_;
    AuthoringController authoring_;
    HelpController help_;
    MaintenanceController maintenance_;
};

// Makes the real services and the shared state, starts the program and runs it until it
// ends (run_program.cpp). `topicFiles` are the files named on the command line; with
// `sessionTopic`, once the main window shows, the session on that topic starts as if it had
// been chosen in "Sesión de preguntas...".
int runProgram(QApplication& app, const QStringList& topicFiles = {},
               const QString& sessionTopic = QString());

} // namespace trasvelo
