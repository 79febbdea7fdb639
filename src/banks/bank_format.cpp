/*
 * Holds one table of formats and answers from it what a format is called, how it is recognised,
 * and how it is read and written. The lookups by enum or by word walk the table. recogniseFormat
 * runs the entries' recognisers over one shared FormatLook, whose text is decoded once at most.
 * readBank and writeBank call through the function pointers of an entry, so neither needs a switch
 * on the format.
 */
#include "banks/bank_format.h"

#include "banks/aiken_questions.h"
#include "banks/csv_questions.h"
#include "banks/gift_questions.h"
#include "banks/moodle_xml_questions.h"
#include "banks/text_file.h"

namespace trasvelo::banks {
namespace {

// The two levels lie on either side of GIFT's Fair: an answer line lets Aiken win over GIFT, while
// lettered options alone lose to it.
Likeness aikenLikeness(const FormatLook& look) {
    switch (looksLikeAiken(look.head())) {
    case AikenLook::Answered:
        return Likeness::Strong;
    case AikenLook::Lettered:
        return Likeness::Weak;
    case AikenLook::No:
        break;
    }
    return Likeness::None;
}

// The order matters: the help and formatWords follow it, formatEntry falls back to the first
// entry, and the earlier of two equally likely formats wins.
const QList<FormatEntry> Formats = {
    {BankFormat::Csv, "csv", "CSV",
     "CSV (RFC 4180, UTF-8 con marca de orden de bytes) con la fila de\ncabecera "
     "pregunta,correcta,incorrecta1,incorrecta2 (y explicación,\nsi alguna pregunta la "
     "tiene); un salto de línea queda dentro de la\ncelda entre comillas (el de siempre).",
     [](const FormatLook& look) {
         return beginsWithCsvHeader(look.head()) ? Likeness::Sure : Likeness::None;
     },
     nullptr,
     [](const QList<TopicTexts>& questions, const QStringList& explanations,
        const WriteOptions& options) {
         return writeQuestionsCsv(questions, options.separator, explanations);
     },
     true},
    {BankFormat::Gift, "gift", "GIFT",
     "GIFT: [plain], la correcta con «=» y las incorrectas con «~»,\nla explicación tras "
     "«####», los caracteres ~ = # { } : escapados\ny los saltos como \\n.",
     [](const FormatLook& look) {
         return looksLikeGift(look.head()) ? Likeness::Fair : Likeness::None;
     },
     readGift,
     [](const QList<TopicTexts>& questions, const QStringList& explanations, const WriteOptions&) {
         return writeGift(questions, explanations);
     },
     true},
    {BankFormat::Aiken, "aiken", "Aiken",
     "Aiken: las opciones A (la correcta), B y C y «ANSWER: A»; no\ntiene sitio para las "
     "explicaciones.",
     aikenLikeness, readAiken,
     [](const QList<TopicTexts>& questions, const QStringList&, const WriteOptions&) {
         return writeAiken(questions);
     },
     false},
    {BankFormat::MoodleXml, "moodle-xml", "Moodle XML",
     "Moodle XML: «multichoice» de una sola respuesta, textos en\nplain_text, fracciones 100 y "
     "0, la explicación como generalfeedback.",
     [](const FormatLook& look) {
         return looksLikeMoodleXml(look.bytes()) ? Likeness::Certain : Likeness::None;
     },
     readMoodleXml,
     [](const QList<TopicTexts>& questions, const QStringList& explanations, const WriteOptions&) {
         return writeMoodleXml(questions, explanations);
     },
     true},
};

} // namespace

const QString& FormatLook::head() const {
    // The decoded text stays in head_, so the recognisers that ask for it share one copy.
    if (!head_) {
        // A bank shows its format in its first questions: the first 256 KiB, up to the end
        // of a line, are read, so that a large CSV file is not read three times over.
        constexpr qsizetype Looked = 256 * 1024;
        QByteArray head = bytes_;
        if (bytes_.size() > Looked) {
            // Searches backwards from byte 262144 for a line break, which is itself left out of
            // the cut.
            qsizetype end = bytes_.lastIndexOf('\n', Looked);
            // In UTF-16 a byte 0A is just half of a character, so a cut there could split one; the
            // limit is even, as two-byte units need.
            if (end < 0 || bytes_.startsWith("\xFF\xFE") || bytes_.startsWith("\xFE\xFF"))
                end = Looked; // UTF-16 is cut between two of its characters
            head = bytes_.left(end);
        }
        // Read as the reader will read it; a file the reader refuses is looked at all the same.
        head_ = readTextFile(head).text;
    }
    return *head_;
}

const QList<FormatEntry>& formats() {
    return Formats;
}

const FormatEntry& formatEntry(BankFormat format) {
    for (const FormatEntry& f : Formats) {
        if (f.format == format)
            return f;
    }
    // Reached only by a value without an entry; the first one, CSV, stands in because a reference
    // has to be returned.
    return Formats.first();
}

QString formatWord(BankFormat format) {
    return QString::fromUtf8(formatEntry(format).word);
}

QString formatTitle(BankFormat format) {
    return QString::fromUtf8(formatEntry(format).title);
}

bool formatFromWord(const QString& word, BankFormat& format) {
    for (const FormatEntry& f : Formats) {
        // The match is exact, capitals included: "csv" is found and "CSV" is not. Without a match,
        // format keeps its value.
        if (word == QLatin1String(f.word)) {
            format = f.format;
            return true;
        }
    }
    return false;
}

QString formatWords(const QString& afterFirst) {
    QStringList words;
    for (const FormatEntry& f : Formats)
        words.append(QString::fromUtf8(f.word));
    words.first() += afterFirst;
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" o ") + last;
}

QString formatsWrittenAs() {
    // The word in a column of 12, after two spaces.
    constexpr int Column = 14;
    QString out;
    // leftJustified pads but does not cut: "  gift" is 6 characters and gets 8 spaces, while a
    // word of more than 12 would push its first line out of the column.
    for (const FormatEntry& f : Formats)
        out +=
            (QStringLiteral("  ") + QString::fromUtf8(f.word)).leftJustified(Column) +
            QString::fromUtf8(f.writtenAs)
                .replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(Column, QLatin1Char(' '))) +
            QLatin1Char('\n');
    return out;
}

BankFormat recogniseFormat(const QByteArray& bytes) {
    const FormatLook look(bytes);
    BankFormat surest = BankFormat::Csv;
    Likeness most = Likeness::None;
    for (const FormatEntry& f : Formats) {
        const Likeness likeness = f.recognise(look);
        // Strictly greater, so a tie keeps the earlier entry and CSV stays when all say None. A
        // text that looks like GIFT (Fair) and like answered Aiken (Strong) is first taken as GIFT
        // and then as Aiken.
        if (likeness > most) {
            most = likeness;
            surest = f.format;
        }
        if (most == Likeness::Certain)
            break; // nothing is surer: the rest are not looked at
    }
    return surest;
}

Bank readBank(BankFormat format, const QByteArray& bytes) {
    // The format must not be CSV, whose entry has no reader to call; planImport tests for that
    // first.
    return formatEntry(format).read(bytes);
}

QByteArray writeBank(BankFormat format, const QList<TopicTexts>& questions,
                     const WriteOptions& options, const QStringList& explanations) {
    return formatEntry(format).write(questions, explanations, options);
}

} // namespace trasvelo::banks
