/*
 * Turns the screen size, the folder paths and any trouble with the program folder into the window
 * placement, path, message and folders that a start works with, keeping no state between calls.
 */
#include "app/startup.h"

#include "platform/file_system.h"

#include <QDir>

namespace trasvelo {

TwipRect startupPlacement(double screenWidth, double screenHeight) {
    TwipRect r;
    r.width = 0.98 * screenWidth;
    r.height = 0.92 * screenHeight;
    r.left = (screenWidth - r.width) / 2;
    // On a screen of 12000 by 9000 twips the window is 11760 by 8280, left is 120 and top is 360 -
    // 225 = 135.
    r.top = (screenHeight - r.height) / 2 - 225;
    return r;
}

QString programFolderPath(const QString& folder, QChar separator) {
    if (folder.endsWith(separator))
        return folder;
    // With '/' as separator, "/a/b " becomes "/a/b/", "/a/ " becomes "/a/", and an empty folder
    // becomes "/".
    QString trimmed = folder;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    if (trimmed.endsWith(separator))
        return trimmed;
    return trimmed + separator;
}

QString folderTroubleText(const FolderTrouble& trouble) {
    const QString folder = QDir::toNativeSeparators(trouble.folder);
    const QString reason = systemErrorText(trouble.error);
    switch (trouble.kind) {
    case FolderTrouble::CannotMake:
        return QStringLiteral("No se puede crear la carpeta de sus temarios, %1: %2.\r"
                              "Puede estudiar los temarios que trae el programa y consultar la "
                              "ayuda, pero no se podrá guardar ningún temario ni ninguna "
                              "pregunta.")
            .arg(folder, reason);
    case FolderTrouble::CannotWrite:
        return QStringLiteral("No se puede escribir en la carpeta de sus temarios, %1: %2.\r"
                              "Puede estudiar los temarios que ya tiene y consultar la ayuda, "
                              "pero no se podrá guardar ningún temario ni ninguna pregunta.")
            .arg(folder, reason);
    case FolderTrouble::None:
        break;
    }
    return {};
}

ProgramFolders workingFolders(const ProgramFolders& folders, const FolderTrouble& trouble) {
    ProgramFolders working = folders;
    // A folder that exists but refuses writes is kept, since its topics can still be studied. Only
    // program is replaced; the other folders stay as found.
    if (trouble.kind == FolderTrouble::CannotMake && folders.installed)
        working.program = folders.shared;
    return working;
}

} // namespace trasvelo
