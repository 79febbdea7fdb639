#pragma once

#include "journal/exam_dates.h"
#include "study/exam_score.h"
#include "topics/topic_file.h"

#include <QIODevice>
#include <QList>
#include <QString>

#include <vector>

namespace trasvelo::temario {

// The exams the student prepares, as the journal of the folder keeps them (examen), for the
// commands that use them: examen, repaso and estadisticas --prevision.

// The exams recorded in the journal of `folder` (ending in the separator); none without a
// journal. False after saying on `err` why it cannot be read.
bool readRecordedExams(const QString& folder, QIODevice& err, std::vector<ExamDate>& out);

// The exam that `text` names: by its name (letter case of ASCII letters ignored), else by its
// day written AAAA-MM-DD when one exam alone falls on it. nullptr with `why` in Spanish.
const ExamDate* findExam(const std::vector<ExamDate>& exams, const QString& text, QString& why);

// The first exam on `day` or after it, by day; nullptr for none.
const ExamDate* nextExam(const std::vector<ExamDate>& exams, qint64 day);

// An exam as the commands name it: "«Oposición» del 20 jun 2027".
QString examTitle(const ExamDate& exam);

study::Penalty penaltyOf(const ExamDate& exam);

// Reads the topics of an exam's syllabus as every command finds a TEMARIO; false after saying
// on `err` which cannot be read (of which exam).
bool syllabusTopics(const ExamDate& exam, const QString& folder, QIODevice& err,
                    QList<TopicFile>& out);

} // namespace trasvelo::temario
