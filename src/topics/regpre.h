#pragma once

#include <QByteArray>
#include <QString>

namespace trasvelo {

// One question as stored: four fixed-length fields of 600 characters.
struct RegPre {
    static constexpr int FieldLength = 600;
    static constexpr int RecordLength = 4 * FieldLength; // 2400 bytes on disk

    QString TexPre;  // question
    QString ResCor;  // correct answer
    QString ResFal1; // first wrong answer
    QString ResFal2; // second wrong answer

    RegPre();

    // A text as a field holds it: padded with spaces or cut to 600 characters.
    static QString fixed(const QString& text);
    // Stores the four texts, each made fixed-length.
    void set(const QString& question, const QString& correct, const QString& wrong1,
             const QString& wrong2);
    // Every field 600 spaces.
    void clear();

    QByteArray toBytes() const;                 // 2400 bytes, Windows-1252
    static RegPre fromBytes(const QByteArray&); // missing bytes read as spaces
};

// The text with every kind of line break (CR LF, a lone CR or LF, the Unicode line and
// paragraph separators) written as CR LF, the way a text box gives it back and a topic file
// stores it.
QString withStoredLineBreaks(const QString& text);

// A field shown without its padding: trailing spaces removed, nothing else.
QString trimTrailingSpaces(const QString& text);

} // namespace trasvelo
