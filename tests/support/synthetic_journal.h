#pragma once

#include "journal/question_identity.h"
#include "study/synthetic_student.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace trasvelo::testing {

// A synthetic student (study/synthetic_student) written into a folder as the program would
// have left it: topics holding its questions, and a journal with its answers, each at its
// day of the study in Madrid, sessions from 10:00, half a second between answers.
struct SyntheticJournal {
    std::vector<QuestionIdentity> identities; // of the student's questions, in order
    qint64 firstDayMs = 0;                    // 10:00 of the first day, UTC
};

// Topics "Tema 1.pre", "Tema 2.pre"… of at most `perTopic` questions. The study begins on
// `firstDay` (a date at 10:00 in Madrid, UTC+1). qFatal on a failure.
SyntheticJournal writeSyntheticJournal(const QString& folder, const study::SyntheticStudent& s,
                                       qint64 firstDayMs = Q_INT64_C(1766048400000),
                                       int perTopic = 25000);

} // namespace trasvelo::testing
