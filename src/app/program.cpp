/*
 * Builds the main window with its controllers, starts it up, and hands requests from outside on to
 * them. The constructor connects the handlers first; load then settles the folder paths and fills
 * the window, and its result tells the caller whether to go on. Arriving topics are added by load
 * in a copy about to end, otherwise by the caller once the window shows.
 */
#include "app/program.h"

#include "app/startup.h"
#include "authoring/topic_arrival.h"
#include "maintenance/line_breaking.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "resources/catalogue.h"
#include "topics/modarch.h"

namespace trasvelo {

Program::Program(Services& services, ModArch& arch)
    : services_(services), arch_(arch), journal_(arch.RutaApp), form_(services, arch),
      session_(form_, journal_), authoring_(form_, journal_), help_(form_), maintenance_(form_) {
    wire();
}

bool Program::load(double screenWidth, double screenHeight, const QString& programFolder,
                   InstanceGuard& guard, const QString& helpFolder,
                   const ArrivingTopics& arriving) {
    form_.placeOnScreen(startupPlacement(screenWidth, screenHeight));
    if (guard.anotherInstanceRunning()) {
        // The copy a double click on a topic started: the topic is added all the same, and
        // the running copy's chooser lists it the next time it is shown.
        addArrivingTopics(arriving);
        services_.prompter.messageBox(msg(35), MsgButtons::Ok, MsgIcon::Critical);
        services_.ender.endProgram();
        return false;
    }
    // Set before the window loads, because an empty helpFolder makes form_.load take its path from
    // RutaApp.
    arch_.RutaApp = programFolderPath(programFolder);
    form_.load(helpFolder.isEmpty() ? arch_.RutaApp : programFolderPath(helpFolder));
    arch_.NuFal = 0;
    return true;
}

void Program::sessionOn(const QString& name) {
    session_.sessionOn(name);
}

void Program::addArrivingTopics(const ArrivingTopics& arriving) {
    // Every file is tried before anything is said, so the user sees at most two boxes however many
    // files arrive.
    QList<TopicArrival> arrivals;
    for (const QString& file : arriving.files)
        arrivals << addTopicFile(file, arriving.folder);
    Prompter& prompter = services_.prompter;
    const QString problems = arrivalProblems(arrivals);
    if (!problems.isEmpty())
        prompter.messageBox(problems, MsgButtons::Ok, MsgIcon::Critical);
    const QString notice = arrivalNotice(arrivals);
    if (!notice.isEmpty())
        prompter.messageBox(notice, MsgButtons::Ok, MsgIcon::Information);
}

void Program::TxbReClick(int index) {
    session_.TxbReClick(index);
}

void Program::SacarNuevaPreg() {
    session_.SacarNuevaPreg();
}

void Program::SacarPregFalladas() {
    session_.SacarPregFalladas();
}

// The namespace qualifier picks the free function; without it the member would call itself.
QString Program::PonerSalLinRetCar(const QString& a) const {
    return trasvelo::PonerSalLinRetCar(a);
}

} // namespace trasvelo
