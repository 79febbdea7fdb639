/*
 * Runs printing, backup and deletion as straight sequences of questions in which the first refusal
 * or failure returns. The chosen topic's name travels in arch_.NomTem from the chooser to the
 * steps after it. Printer and copy failures come back as false or an error number and become
 * message boxes here, while maintenance_rules picks the wording and the reaction and print_sheet
 * builds the text. Printing also shares main_.Ses, where printRecords counts the records.
 */
#include "maintenance/maintenance_controller.h"

#include "maintenance/maintenance_rules.h"
#include "maintenance/print_sheet.h"
#include "platform/file_maintenance.h"
#include "platform/printer.h"
#include "platform/prompter.h"
#include "platform/removable_drives.h"
#include "platform/services.h"
#include "resources/catalogue.h"
#include "topics/modarch.h"
#include "topics/topic_list.h"
#include "window/frm_cuadro_lista.h"
#include "window/frm_pr.h"

namespace trasvelo {

// Only references are kept, so the window, its ModArch and its services must exist before this
// object and outlive it.
MaintenanceController::MaintenanceController(FrmPr& main)
    : main_(main), arch_(main.arch()), prompter_(main.services().prompter),
      printer_(main.services().printer), files_(main.services().fileMaintenance),
      drives_(main.services().drives) {}

// False covers a busy window, no choice and a missing file alike, so callers simply return.
bool MaintenanceController::chooseExistingTopic() {
    if (main_.Modo != ModoInactivo)
        return false;
    if (chooseTopic(prompter_, main_.dialogContext(), arch_).isEmpty())
        return false;
    return arch_.ComArchivo(arch_.NomTem); // false: the program has ended
}

// --- Printing ---------------------------------------------------------------------------

void MaintenanceController::MenImpClick() {
    if (main_.Modo != ModoInactivo)
        return;
    // chooseExistingTopic does not fit here: the confirmation comes between the choice and the
    // existence check.
    if (chooseTopic(prompter_, main_.dialogContext(), arch_).isEmpty())
        return;
    if (prompter_.messageBox(topicQuestion(31, arch_.NomTem), MsgButtons::OkCancel,
                             MsgIcon::Question) != MsgAnswer::Ok)
        return;
    // printRecords adds one before each read, so starting from 0 makes record 1 the first.
    main_.Ses.NumPre = 0;
    if (!arch_.ComArchivo(arch_.NomTem))
        return; // the program has ended
    if (!arch_.AbrArchivo(arch_.NomTem, 0))
        return;
    // EndDoc runs only when printRecords succeeded; either failure goes to printFailure, which
    // closes the topic itself.
    if (!printRecords() || !printer_.EndDoc()) {
        printFailure();
        return;
    }
    arch_.close();
}

// Sends five items per record, so 2 records give 10; a topic without records sends none and still
// returns true.
bool MaintenanceController::printRecords() {
    SessionState& ses = main_.Ses;
    const int count = arch_.count();
    for (int i = 0; i < count; ++i) {
        main_.services().random.reseedFromTimeOfDay();
        ++ses.NumPre;
        if (arch_.readRecord(ses.NumPre) != 0)
            return false;
        if (!printer_.printItem(questionItem(ses.NumPre, arch_.Reg)))
            return false;
        // Drawn after the question is printed, as in a session: int(3r + 1).
        ses.PosCor = positionFromRandom(main_.services().random.next());
        // PosCor has to be drawn before this call, as it orders the answers: position 2 puts
        // ResCor after "B-".
        for (const QString& item : answerItems(arch_.Reg, ses.PosCor)) {
            if (!printer_.printItem(item))
                return false;
        }
    }
    return true;
}

void MaintenanceController::printFailure() {
    // Nothing of the document reaches the printer.
    printer_.KillDoc();
    // The result is ignored because the failure is reported anyway; LazyPrinter returns false here
    // too when its library did not load.
    printer_.EndDoc();
    prompter_.messageBox(msg(34), MsgButtons::Ok, MsgIcon::Critical);
    arch_.close();
}

// --- Backup -----------------------------------------------------------------------------

QString MaintenanceController::askDriveLetter() {
    for (;;) {
        // A refused answer brings the box back, empty, without a message.
        const QString answer = prompter_.inputBox(msg(44), QString());
        // An empty answer leaves the loop like a cancel, while "C" or "a:" asks again.
        if (answer.isEmpty() || isDriveLetter(answer))
            return answer;
    }
}

bool MaintenanceController::askForDisk() {
    return prompter_.messageBox(msg(15), MsgButtons::OkCancel, MsgIcon::Information) ==
           MsgAnswer::Ok;
}

// True means the command goes on, not that the file was copied: a full disk returns true as well.
// `letter` must not be empty, since its first character is read.
bool MaintenanceController::copyToDrive(const QString& letter, const QString& fileName) {
    // The drive is looked up for every file: the medium may have been changed after a
    // "disk full" message.
    const QString folder = drives_.folderFor(letter.at(0));
    // A drive without a folder gets an error number of its own, so the switch below treats it like
    // a failed copy. The file name is appended directly, so the folder must end in its separator.
    const int error = folder.isEmpty()
                          ? fileerr::DeviceUnavailable
                          : files_.copyFile(storedPath(arch_.fileSystem(), arch_.RutaApp, fileName),
                                            folder + fileName);
    if (error == 0)
        return true;
    arch_.close(); // every open file is closed before the message
    switch (copyReaction(error)) {
    case CopyReaction::NextFile:
        prompter_.messageBox(msg(36), MsgButtons::Ok, MsgIcon::Critical);
        return true;
    case CopyReaction::EndNoDrive:
        prompter_.messageBox(msg(37), MsgButtons::Ok, MsgIcon::Critical);
        return false;
    case CopyReaction::EndNoSource:
        prompter_.messageBox(missingSourceText(fileName), MsgButtons::OkCancel, MsgIcon::Critical);
        return false;
    // The one case that leaves the switch; error 70, for example, arrives here through the default
    // of copyReaction.
    case CopyReaction::EndAccess:
        break;
    }
    prompter_.messageBox(composedAccessMessage(), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

void MaintenanceController::MenCopTotClick() {
    if (main_.Modo != ModoInactivo)
        return;
    // The listing is taken once, before the drive letter is asked.
    const QStringList names = topicFileNames(arch_.fileSystem(), arch_.RutaApp);
    if (names.isEmpty()) {
        prompter_.messageBox(msg(52), MsgButtons::OkCancel, MsgIcon::Critical);
        return;
    }
    const QString letter = askDriveLetter();
    if (letter.isEmpty() || !askForDisk())
        return;
    // A topic that vanished since the listing fails with 53 at its turn and ends the loop, leaving
    // later names uncopied.
    for (const QString& name : names) {
        // A file that failed for a full disk is not tried again.
        if (!copyToDrive(letter, name))
            return;
    }
}

void MaintenanceController::MenCopParClick() {
    if (!chooseExistingTopic())
        return;
    const QString letter = askDriveLetter();
    if (letter.isEmpty() || !askForDisk())
        return;
    // With a single file there is no next one, so the result is not needed.
    copyToDrive(letter, arch_.NomTem);
}

// --- Deleting ---------------------------------------------------------------------------

void MaintenanceController::MenEliClick() {
    if (!chooseExistingTopic())
        return;
    if (prompter_.messageBox(topicQuestion(30, arch_.NomTem), MsgButtons::OkCancel,
                             MsgIcon::Question) != MsgAnswer::Ok)
        return;
    // NomTem may differ in letter case from the name on disk, so storedPath finds the real one.
    // Success ends without a message.
    if (files_.removeFile(storedPath(arch_.fileSystem(), arch_.RutaApp, arch_.NomTem)) == 0)
        return;
    // The message first, then every open file is closed; the topic stays.
    prompter_.messageBox(composedAccessMessage(), MsgButtons::Ok, MsgIcon::Critical);
    arch_.close();
}

} // namespace trasvelo
