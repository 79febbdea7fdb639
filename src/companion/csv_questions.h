#pragma once

#include "topics/modarch.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace trasvelo::temario {

// A row of a CSV file that cannot become a question. Lines count from 1 as a text editor
// shows them (a line break inside a quoted cell starts a new line); the column is the
// field of the row, 1 to 4, as a spreadsheet numbers its columns.
struct CsvProblem {
    int line = 0;
    int column = 0;
    QString text;
};

// What a CSV file of questions gives: whole topic records, or the reasons why not.
struct CsvQuestions {
    QByteArray records; // 2400 bytes per question, ready for a topic file; empty on problems
    int count = 0;      // questions read (also counted when there are problems)
    QList<CsvProblem> problems;
    char separator = ',';
    bool windows1252 = false; // the file was not valid UTF-8 and was read as Windows-1252
    bool header = false;      // the first row was a header and was skipped
};

// The columns of the header row, in the order of a record's fields.
constexpr const char* CsvHeader[4] = {"pregunta", "correcta", "incorrecta1", "incorrecta2"};

// The most questions a topic holds (its count is a 16-bit number).
constexpr int MaxQuestionsInFile = ModArch::MaxRecords;

// Reads questions from CSV bytes: UTF-8 with or without a byte-order mark, or Windows-1252
// when the bytes are not valid UTF-8. separator 0 takes ';' when the first row has more
// semicolons than commas outside quotes, ',' otherwise. A first row whose four cells are
// the words of CsvHeader (any letter case, spaces ignored) is a header and is
// skipped; rows whose cells are all blank are skipped too (spreadsheets leave them at the
// end). Every other row must have four cells, each at most 600 bytes in Windows-1252 once
// its line breaks are CR LF, and a question that is not blank. All rows are checked: one
// bad row leaves `records` empty.
CsvQuestions readQuestionsCsv(const QByteArray& csv, char separator = 0);

// Writes the whole records of a topic as CSV: a UTF-8 byte-order mark, the header row, one
// row per record in record order, every cell quoted, the fill spaces at the end of each
// field removed and each CR LF inside a field written as a line break (LF) of the cell.
// Rows end in CR LF. Bytes after the last whole record and records past
// MaxQuestionsInFile are not written.
QByteArray writeQuestionsCsv(const QByteArray& topic, char separator = ',');

} // namespace trasvelo::temario
