#include "resources/version.h"

// TRASVELO_VERSION_MAJOR and TRASVELO_VERSION_MINOR come from the build.
namespace trasvelo::version {

int majorNumber() {
    return TRASVELO_VERSION_MAJOR;
}

int minorNumber() {
    return TRASVELO_VERSION_MINOR;
}

QString text() {
    return QString::number(majorNumber()) + QLatin1Char('.') + QString::number(minorNumber());
}

} // namespace trasvelo::version
