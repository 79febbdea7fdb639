/*
 * Converts a question between four padded strings and one block of 2400 bytes, with two helpers
 * for the text of a field. The layout depends on each character encoding to exactly one byte,
 * which puts the fields at offsets 0, 600, 1200 and 1800. toBytes and fromBytes must keep the same
 * field order.
 */
#include "topics/regpre.h"

#include "topics/cp1252.h"

namespace trasvelo {

RegPre::RegPre() {
    clear();
}

QString RegPre::fixed(const QString& text) {
    if (text.size() >= FieldLength)
        return text.left(FieldLength);
    return text + QString(FieldLength - text.size(), QLatin1Char(' '));
}

void RegPre::set(const QString& question, const QString& correct, const QString& wrong1,
                 const QString& wrong2) {
    TexPre = fixed(question);
    ResCor = fixed(correct);
    ResFal1 = fixed(wrong1);
    ResFal2 = fixed(wrong2);
}

void RegPre::clear() {
    set({}, {}, {}, {});
}

QByteArray RegPre::toBytes() const {
    QByteArray out;
    out.reserve(RecordLength);
    // The fields are public and can be assigned at any length, so each is padded or cut again here
    // to keep the offsets right.
    for (const QString* f : {&TexPre, &ResCor, &ResFal1, &ResFal2})
        out.append(cp1252::encode(fixed(*f)));
    return out;
}

RegPre RegPre::fromBytes(const QByteArray& bytes) {
    QByteArray whole = bytes.left(RecordLength);
    // An input of 1000 bytes gives the whole question, 400 bytes of the correct answer and spaces
    // for the rest.
    if (whole.size() < RecordLength)
        whole.append(QByteArray(RecordLength - whole.size(), ' '));
    RegPre r;
    r.TexPre = cp1252::decode(whole.mid(0, FieldLength));
    r.ResCor = cp1252::decode(whole.mid(FieldLength, FieldLength));
    r.ResFal1 = cp1252::decode(whole.mid(2 * FieldLength, FieldLength));
    r.ResFal2 = cp1252::decode(whole.mid(3 * FieldLength, FieldLength));
    return r;
}

QString withStoredLineBreaks(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // The LF of a CR LF pair is skipped so that the pair counts as one break; text already
            // in stored form comes out unchanged.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\r\n");
        } else if (c == QLatin1Char('\n') || c == QChar::LineSeparator ||
                   c == QChar::ParagraphSeparator) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString trimTrailingSpaces(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace trasvelo
