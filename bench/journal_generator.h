#pragma once

#include <QString>
#include <QtGlobal>

namespace trasvelo::bench {

// What a generated study looks like.
struct StudyShape {
    int answers = 1000000;
    int topics = 40; // "Tema 01.pre" ... written into the folder
    int questionsPerTopic = 125;
    int years = 3;             // the answers spread over this many years up to now
    int identityChanges = 200; // questions edited along the way
    quint32 seed = 1;
};

// Writes a student's study of `shape` into `folder`: the topics, and the journal
// historial.sqlite made by the program's own journal code with every answer in it, sessions
// of up to 125 answers a day on most days, about two answers in three right. Returns "" or
// what failed.
QString makeStudy(const QString& folder, const StudyShape& shape);

// A folder holding such a study, made once per run of a benchmark and copied from then on
// (the copy takes a fraction of the making).
QString cachedStudy(const StudyShape& shape);

} // namespace trasvelo::bench
