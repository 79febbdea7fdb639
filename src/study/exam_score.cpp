/*
 * Reads penalties and marks from text, computes an exam's score and writes both back as text.
 * Everything stays in integers, a penalty as a fraction and a mark as hundredths, so no binary
 * rounding creeps in. The parsers write their result only on success.
 */
#include "study/exam_score.h"

#include <QRegularExpression>

#include <numeric>

namespace trasvelo::study {

bool parsePenalty(const QString& text, Penalty* penalty) {
    static const QRegularExpression fraction(QStringLiteral("^(\\d{1,4})/(\\d{1,4})$"));
    static const QRegularExpression decimal(QStringLiteral("^(\\d)(?:[.,](\\d{1,4}))?$"));
    const QString t = text.trimmed();
    Penalty p;
    if (const QRegularExpressionMatch m = fraction.match(t); m.hasMatch()) {
        p = {m.captured(1).toInt(), m.captured(2).toInt()};
    } else if (const QRegularExpressionMatch d = decimal.match(t); d.hasMatch()) {
        const QString decimals = d.captured(2);
        int scale = 1;
        for (qsizetype i = 0; i < decimals.size(); ++i)
            scale *= 10;
        // The scale keeps the decimal places: "0,25" becomes 25/100 and "0,05" becomes 5/100.
        p = {d.captured(1).toInt() * scale + (decimals.isEmpty() ? 0 : decimals.toInt()), scale};
    } else {
        return false;
    }
    // "1,5" arrives here as 15/10 and is refused for being over 1.
    if (p.denominator == 0 || p.numerator > p.denominator)
        return false;
    *penalty = p;
    return true;
}

int examScoreHundredths(int right, int wrong, int questions, Penalty penalty) {
    if (questions <= 0)
        return 0;
    // 1000 × (right − n/d × wrong) / questions, in integers: the hundredths of a mark of 10.
    const qint64 numerator =
        1000 * (qint64(right) * penalty.denominator - qint64(wrong) * penalty.numerator);
    // With 28 right, 8 wrong, 40 questions and 1/2, the numerator is 1000 × (56 - 8) = 48,000 and
    // the denominator 80: 600 hundredths.
    const qint64 denominator = qint64(penalty.denominator) * questions;
    if (numerator <= 0)
        return 0;
    return int((2 * numerator + denominator) / (2 * denominator)); // half up
}

bool parseMark(const QString& text, int* hundredths) {
    static const QRegularExpression mark(QStringLiteral("^(\\d{1,2})(?:[.,](\\d{1,2}))?$"));
    const QRegularExpressionMatch m = mark.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const QString decimals = m.captured(2);
    // A single decimal means tenths: "5,5" is 500 + 5 × 10 = 550, while "6.25" is 600 + 25.
    const int value = m.captured(1).toInt() * 100 +
                      (decimals.isEmpty() ? 0 : decimals.toInt() * (decimals.size() == 1 ? 10 : 1));
    if (value > 1000)
        return false;
    *hundredths = value;
    return true;
}

QString penaltyText(const Penalty& p) {
    // The divisor is 0 only for 0/0, which then reads "0"; 25/100 reads "1/4".
    const int g = std::gcd(p.numerator, p.denominator);
    const int n = g ? p.numerator / g : 0;
    const int d = g ? p.denominator / g : 1;
    return d == 1 ? QString::number(n) : QStringLiteral("%1/%2").arg(n).arg(d);
}

QString scoreText(int hundredths) {
    // Two digits with a leading zero: 705 is "7,05".
    return QStringLiteral("%1,%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace trasvelo::study
