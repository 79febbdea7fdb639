#include "topics/topic_names.h"

#include <QStringList>

namespace trasvelo {
namespace {

bool allowedInName(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'\u00F1' ||
           c == u'\u00D1' || c == u' ';
}

const char* const Units[] = {
    "cero",         "uno",         "dos",        "tres",        "cuatro",     "cinco",
    "seis",         "siete",       "ocho",       "nueve",       "diez",       "once",
    "doce",         "trece",       "catorce",    "quince",      "dieciseis",  "diecisiete",
    "dieciocho",    "diecinueve",  "veinte",     "veintiuno",   "veintidos",  "veintitres",
    "veinticuatro", "veinticinco", "veintiseis", "veintisiete", "veintiocho", "veintinueve"};
const char* const Tens[] = {"",          "",        "",        "treinta", "cuarenta",
                            "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
const char* const Hundreds[] = {
    "",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
    "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

// 0 < n < 1000; `apocopated` for a number before "mil" or "millones": "un", "veintiun".
QString belowThousand(unsigned n, bool apocopated) {
    QStringList words;
    if (n == 100)
        return QStringLiteral("cien");
    if (n >= 100)
        words << QLatin1String(Hundreds[n / 100]);
    const unsigned rest = n % 100;
    if (rest > 0 && rest < 30) {
        QString w = QLatin1String(Units[rest]);
        if (apocopated && (rest == 1 || rest == 21))
            w.chop(1); // "uno" → "un", "veintiuno" → "veintiun"
        words << w;
    } else if (rest >= 30) {
        words << QLatin1String(Tens[rest / 10]);
        if (rest % 10 != 0) {
            words << QStringLiteral("y");
            QString w = QLatin1String(Units[rest % 10]);
            if (apocopated && rest % 10 == 1)
                w.chop(1);
            words << w;
        }
    }
    return words.join(QLatin1Char(' '));
}

// 0 < n < 1,000,000.
QString belowMillion(quint64 n, bool apocopated) {
    QStringList words;
    const unsigned thousands = unsigned(n / 1000);
    const unsigned rest = unsigned(n % 1000);
    if (thousands == 1)
        words << QStringLiteral("mil");
    else if (thousands > 1)
        words << belowThousand(thousands, true) << QStringLiteral("mil");
    if (rest > 0)
        words << belowThousand(rest, apocopated);
    return words.join(QLatin1Char(' '));
}

// `apocopated` as for belowThousand. Numbers of up to twelve digits.
QString inWords(quint64 n, bool apocopated) {
    if (n == 0)
        return QStringLiteral("cero");
    if (n < 1000000)
        return belowMillion(n, apocopated);
    const quint64 millions = n / 1000000;
    const quint64 rest = n % 1000000;
    QString words = millions == 1 ? QStringLiteral("un millon")
                                  : inWords(millions, true) + QStringLiteral(" millones");
    if (rest > 0)
        words += QLatin1Char(' ') + belowMillion(rest, apocopated);
    return words;
}

// The letter without its accent, the letter itself (ñ, Ñ and the plain letters), or a
// space for anything a topic name cannot hold.
QChar nameLetter(QChar c) {
    if (c == QChar(u'\u00F1') || c == QChar(u'\u00D1'))
        return c;
    if (c.unicode() < 0x80)
        return ValNombre(QString(c)) ? c : QLatin1Char(' ');
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    const QChar base = decomposed.at(0);
    if (decomposed.size() > 1 && base.unicode() < 0x80 && ValNombre(QString(base)))
        return base;
    return QLatin1Char(' ');
}

// Whether a text holds a letter with an accent: one the topic-name rule refuses that is a
// letter it takes with a mark added (á, Ü; ñ and Ñ are letters of their own).
bool holdsAccents(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80 || c == QChar(u'\u00F1') || c == QChar(u'\u00D1') || !c.isLetter())
            continue;
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        if (base.size() > 1 && base.at(0).unicode() < 0x80 && base.at(0).isLetter())
            return true;
    }
    return false;
}

} // namespace

bool ValNombre(const QString& name) {
    for (QChar c : name) {
        if (!allowedInName(c.unicode()))
            return false;
    }
    return true;
}

QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString topicNameFrom(const QString& typed) {
    const QString name = trimSpaces(typed);
    if (name.isEmpty() || name.size() > MaxNombreTemario || !ValNombre(name))
        return {};
    return name;
}

QString topicFileName(const QString& name) {
    return name + QStringLiteral(".pre");
}

QString typedTopicName(const QString& typed, bool* accentsDropped) {
    *accentsDropped = false;
    const QString name = topicNameFrom(typed);
    if (!name.isEmpty() || !holdsAccents(typed))
        return name;
    const QString made = madeTopicName(typed);
    *accentsDropped = !made.isEmpty();
    return made;
}

QString numberInWords(quint64 number) {
    return inWords(number, false);
}

QString madeTopicName(const QString& given) {
    // A letter and its accent written as two characters (as some systems save names) are
    // one letter first; an accent left alone is nothing, never a space inside a word.
    const QString text = given.normalized(QString::NormalizationForm_C);
    QString spaced;
    spaced.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            qsizetype end = i;
            while (end < text.size() && text.at(end).unicode() >= u'0' &&
                   text.at(end).unicode() <= u'9')
                ++end;
            // Leading zeros are said one by one ("07" is "cero siete"); a run too long for a
            // number is said digit by digit.
            QStringList words;
            qsizetype start = i;
            while (start < end - 1 && text.at(start) == QLatin1Char('0')) {
                words << QStringLiteral("cero");
                ++start;
            }
            const QStringView digits = QStringView(text).mid(start, end - start);
            if (digits.size() <= 12) {
                words << numberInWords(digits.toULongLong());
            } else {
                for (QChar d : digits)
                    words << numberInWords(quint64(d.unicode() - u'0'));
            }
            spaced += QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
            i = end;
            continue;
        }
        if (c.category() != QChar::Mark_NonSpacing)
            spaced += nameLetter(c);
        ++i;
    }
    const QString simple = spaced.simplified();
    if (simple.size() <= MaxNombreTemario)
        return simple;
    const qsizetype cut = simple.lastIndexOf(QLatin1Char(' '), MaxNombreTemario);
    return cut > 0 ? simple.left(cut) : simple.left(MaxNombreTemario);
}

} // namespace trasvelo
