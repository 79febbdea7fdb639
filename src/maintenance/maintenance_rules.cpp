/*
 * Holds the wording and the decisions of the maintenance commands as functions without state,
 * which the controller calls with a name, an answer or an error number.
 */
#include "maintenance/maintenance_rules.h"

#include "platform/file_system.h"
#include "resources/catalogue.h"

namespace trasvelo {

QString composedAccessMessage() {
    return msg(33) + QLatin1Char(',') + msg(42) + QLatin1Char('(') + msg(43) + QLatin1Char(')');
}

QString topicQuestion(int number, const QString& fileName) {
    return msg(number) + QLatin1Char(' ') + fileName.toUpper() + QLatin1Char('?');
}

// The answer is not trimmed, so "a:" and " a" are refused.
bool isDriveLetter(const QString& answer) {
    return answer == QLatin1String("a") || answer == QLatin1String("A") ||
           answer == QLatin1String("b") || answer == QLatin1String("B");
}

CopyReaction copyReaction(int errorNumber) {
    switch (errorNumber) {
    case fileerr::DiskFull:
        return CopyReaction::NextFile;
    case fileerr::DeviceUnavailable:
        return CopyReaction::EndNoDrive;
    case fileerr::FileNotFound:
        return CopyReaction::EndNoSource;
    // Numbers such as 70 and 75 end here, and so would 0: call this only after a failure.
    default:
        return CopyReaction::EndAccess;
    }
}

QString missingSourceText(const QString& fileName) {
    return QStringLiteral("Error. No se encuentra el temario %1 para copiarlo.")
        .arg(fileName.toUpper());
}

} // namespace trasvelo
