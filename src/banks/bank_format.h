#pragma once

#include "banks/question_bank.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace trasvelo::banks {

// The formats a topic is imported from and exported to, one entry each: a new format is one
// entry of this table (bank_format.cpp) and its reader and writer.

// How surely the content of a file shows a format; the format shown most surely is the
// file's, CSV when none shows.
enum class Likeness {
    None,
    Weak,    // Aiken's lettered options after a text, with no "ANSWER:" line
    Fair,    // GIFT's {…} block of answers, "$CATEGORY:" or "::name::"
    Strong,  // Aiken's "ANSWER:" line after lettered options
    Sure,    // a first row of the CSV import's header words, whatever the rows hold
    Certain, // XML, which says so itself
};

// What a recogniser looks at: the bytes, and the text of their first 256 KiB (up to the end
// of a line) as a text reader reads it, made once when first asked for.
class FormatLook {
  public:
    explicit FormatLook(const QByteArray& bytes) : bytes_(bytes) {}
    const QByteArray& bytes() const { return bytes_; }
    const QString& head() const;

  private:
    const QByteArray& bytes_;
    mutable std::optional<QString> head_;
};

// How a format is written; each writer takes what it has use for.
struct WriteOptions {
    char separator = ','; // CSV
};

struct FormatEntry {
    BankFormat format;
    const char* word;  // of --formato: "csv", "gift", "aiken", "moodle-xml"
    const char* title; // in messages: "CSV", "GIFT", "Aiken", "Moodle XML"
    // How the export writes it, for the help: a line break between its lines.
    const char* writtenAs;
    Likeness (*recognise)(const FormatLook& look);
    // The bank's questions, as they are, for assembleTopics to check and make records of; none
    // for CSV, whose rows are a topic's records already and are read with a separator
    // (readQuestionsCsv).
    Bank (*read)(const QByteArray& bytes);
    // The questions written so that they read back the same: their texts must fit
    // (exportProblems; CSV holds every text), and so do their explanations, one a question
    // ("" for none) or none at all, which the format holds when `holdsExplanations`.
    QByteArray (*write)(const QList<TopicTexts>& questions, const QStringList& explanations,
                        const WriteOptions& options);
    // Whether the format has a place for the teacher's explanation of a question (Aiken has
    // none).
    bool holdsExplanations;
};

// Every format, in the order the help names them.
const QList<FormatEntry>& formats();
const FormatEntry& formatEntry(BankFormat format);

// "csv", "gift", "aiken", "moodle-xml": the words of --formato.
QString formatWord(BankFormat format);
// "CSV", "GIFT", "Aiken", "Moodle XML".
QString formatTitle(BankFormat format);
// The format a --formato word names; false when it names none.
bool formatFromWord(const QString& word, BankFormat& format);
// The words of every format for a message: "csv, gift, aiken o moodle-xml", with
// `afterFirst` after the first word ("csv (si no se da), gift, …").
QString formatWords(const QString& afterFirst = QString());
// Each format's word and how the export writes it, as the help lists them: "  gift        GIFT:
// [plain], …", the lines of each after the first indented under it.
QString formatsWrittenAs();

// The format of a file by its content: the one whose recogniser is surest (Moodle XML when it
// is XML, a `<quiz>` root or an XML declaration; CSV when its first row is a header of the
// CSV import; Aiken when an "ANSWER:" line follows lettered options; GIFT when a `{…}` block
// holds answers or a "$CATEGORY:" or "::name::" line begins a question; Aiken when a line of
// text is followed by options A and B), CSV when none is.
BankFormat recogniseFormat(const QByteArray& bytes);

// The bank in GIFT, Aiken or Moodle XML read by that format's reader.
Bank readBank(BankFormat format, const QByteArray& bytes);

// The questions written by the format's writer, with their explanations where it holds them
// (one a question, "" for none, or none at all). The texts must fit (exportProblems).
QByteArray writeBank(BankFormat format, const QList<TopicTexts>& questions,
                     const WriteOptions& options = WriteOptions(),
                     const QStringList& explanations = {});

} // namespace trasvelo::banks
