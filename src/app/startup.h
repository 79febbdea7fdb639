#pragma once

#include "platform/program_folders.h"
#include "window/twips.h"

#include <QString>

namespace trasvelo {

// The main window's outer place and size on a screen, both in twips: 98 % of the width,
// 92 % of the height, centred across and 225 twips above the centre.
TwipRect startupPlacement(double screenWidth, double screenHeight);

// The program folder as RutaApp holds it: trailing spaces removed and the separator added,
// unless it already ends in one.
QString programFolderPath(const QString& folder, QChar separator = QLatin1Char('/'));

// The one message of a start whose program folder cannot be made or written: it names the
// folder and the system's reason, and says what the program can still do.
QString folderTroubleText(const FolderTrouble& trouble);

// The folders the program works with when `trouble` keeps it from its program folder: a
// user's folder that cannot be made gives way to the shared folder, so that the topics the
// program ships can still be studied; otherwise nothing changes.
ProgramFolders workingFolders(const ProgramFolders& folders, const FolderTrouble& trouble);

} // namespace trasvelo
