#pragma once

#include <QString>

namespace trasvelo {

// The message shown when a topic cannot be deleted or a backup copy cannot be written for
// a reason other than a full or missing disk: message 33, ",", message 42, "(", message 43,
// ")", with no spaces added, so it runs on "...esté en uso.,otra causa...".
QString composedAccessMessage();

// The confirmation before printing or deleting: message `number`, a space, the topic's
// file name in upper case and "?".
QString topicQuestion(int number, const QString& fileName);

// Whether an answer of the drive-letter input box names a drive: exactly "a", "A", "b" or
// "B".
bool isDriveLetter(const QString& answer);

// What a backup does after a failed copy, by the failure's error number.
enum class CopyReaction {
    NextFile,    // 61, disk full: message 36, then the next file of the command
    EndNoDrive,  // 68, no medium: message 37, the command ends
    EndNoSource, // 53, the topic file vanished: missingSourceText, the command ends
    EndAccess,   // anything else: the composed access message, the command ends
};
CopyReaction copyReaction(int errorNumber);

// The message for a topic file that is gone when its turn to be copied comes.
QString missingSourceText(const QString& fileName);

} // namespace trasvelo
