#pragma once

#include "banks/bank_format.h"
#include "banks/problem_list.h"
#include "topics/topic_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace trasvelo::banks {

// An export of a topic in a format: what it says and the bytes it writes, in the words of
// trasvelo-temario exportar, whose options they name.

struct ExportRequest {
    QString shownPath; // the topic, as the notes name it
    BankFormat format = BankFormat::Csv;
    WriteOptions options;
    bool joinLines = false; // Aiken: every line break made a space (--unir-lineas)
};

struct Export {
    QList<Note> notes; // in order
    QByteArray bytes;  // none when refused
    int questions = 0; // those written
    bool refused = false;
};

// The records the program works with, in the format: a stray tail and the records past the
// count are said and left out; a question whose texts the format cannot hold so that they
// read back the same (exportProblems) refuses the whole export. CSV holds every text.
Export exportTopic(const TopicFile& topic, const ExportRequest& request);

} // namespace trasvelo::banks
