#pragma once

#include "journal/exam_dates.h"
#include "study/exam_score.h"
#include "study/score_forecast.h"
#include "topics/topic_file.h"

#include <QList>
#include <QString>

namespace trasvelo::study {

// The topics of an exam's syllabus, as the exam names them: each a topic of `folder` (ending
// in the separator) by its file name, or a path. False when one cannot be read or there is
// none.
bool readExamSyllabus(const ExamDate& exam, const QString& folder, QList<TopicFile>& out);

// The score to expect in a mock exam of `questions` drawn from `syllabus` on `day`, as
// trasvelo-temario estadisticas --prevision and the study window's Hoy both give it: by the
// parameters the schedule uses (the student's fitted ones once there are), each question's
// chance on that day from the journal of `folder` (ending in the separator), and the
// public-exam rule with `penalty`; `passHundredths` -1 for no pass mark. "" or why the journal
// cannot be read; `chances` says how many were answered (none: `forecast` is left as it is).
QString forecastSyllabus(const QString& folder, const QList<TopicFile>& syllabus, qint64 day,
                         int questions, Penalty penalty, int passHundredths,
                         ScoreForecast& forecast, SyllabusChances& chances);

} // namespace trasvelo::study
