#pragma once

#include "platform/file_maintenance.h"
#include "platform/printer.h"
#include "platform/removable_drives.h"

#include <QString>

namespace trasvelo {

class FrmPr;
class ModArch;
class Prompter;

// The topic maintenance commands of the menu "Temarios": printing a topic as a quiz sheet,
// backing topics up to a removable medium (drive A or B) and deleting a topic. Each runs
// from its click to its end while the main window is idle and holds no file open after it.
class MaintenanceController {
  public:
    explicit MaintenanceController(FrmPr& main);

    // "Imprimir...": the chosen topic, every record in order, on the default printer.
    void MenImpClick();
    // "Copia de seguridad" > "Completa": every topic file of the program folder.
    void MenCopTotClick();
    // "Copia de seguridad" > "Parcial": the topic chosen in the chooser.
    void MenCopParClick();
    // "Eliminar...": deletes the chosen topic after a confirmation.
    void MenEliClick();

  private:
    // Only while idle: the topic chooser, then the chosen file's existence check (a missing
    // file ends the program). Whether the command goes on with NomTem.
    bool chooseExistingTopic();
    bool printRecords();
    void printFailure();
    // Asks for the drive letter: "" when the user cancels.
    QString askDriveLetter();
    bool askForDisk();
    // Copies one topic file to the drive. Returns whether the command goes on.
    bool copyToDrive(const QString& letter, const QString& fileName);

    FrmPr& main_;
    ModArch& arch_;
    Prompter& prompter_;
    Printer& printer_;
    FileMaintenance& files_;
    RemovableDrives& drives_;
};

} // namespace trasvelo
