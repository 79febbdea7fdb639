#include "maintenance/line_breaking.h"

namespace trasvelo {
namespace {

constexpr int LineWidth = 65;
constexpr int Limit = 597;
constexpr int MaxExtension = 11;

// The character at 1-based position `pos`, or nothing beyond the end of the text.
QString charAt(const QString& a, int pos) {
    return pos >= 1 && pos <= a.size() ? QString(a.at(pos - 1)) : QString();
}

bool endsInSpace(const QString& part) {
    return !part.isEmpty() && part.back() == QLatin1Char(' ');
}

} // namespace

QString PonerSalLinRetCar(const QString& a) {
    int k = 0; // lines made after the first
    int n = 0; // characters added by extensions so far
    QString part = a.left(LineWidth - 1);
    while ((k + 1) * LineWidth + n <= Limit) {
        ++k;
        if (!endsInSpace(part)) {
            // Runs on to the next space, or stops inside the word after 11 characters. A
            // position beyond the end of the text adds nothing but still counts.
            int j = 0;
            do {
                part += charAt(a, k * LineWidth + n);
                ++n;
                ++j;
            } while (j < MaxExtension && !endsInSpace(part));
        }
        part += QChar(13);
        const int start = k * LineWidth + n;
        if (start >= 1 && start <= a.size())
            part += a.mid(start - 1, LineWidth);
    }
    return part;
}

} // namespace trasvelo
