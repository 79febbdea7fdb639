#pragma once

#include "banks/bank_format.h"
#include "banks/problem_list.h"
#include "explanations/explanation_store.h"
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
    // The teacher's explanations, by question, written with the questions that have one
    // where the format holds them; nullptr for none.
    const explanations::Explanations* explanations = nullptr;
};

struct Export {
    QList<Note> notes; // in order
    QByteArray bytes;  // none when refused
    int questions = 0; // those written
    int explained = 0; // of them, those written with their explanation
    bool refused = false;
};

// The records the program works with, in the format: a stray tail and the records past the
// count are said and left out; a question whose texts the format cannot hold so that they
// read back the same (exportProblems) refuses the whole export. CSV holds every text. The
// explanation of each question goes with it (GIFT's general feedback, Moodle XML's
// generalfeedback, CSV's fifth column); Aiken has no place for them, and says so.
Export exportTopic(const TopicFile& topic, const ExportRequest& request);

} // namespace trasvelo::banks
