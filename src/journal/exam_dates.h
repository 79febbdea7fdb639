#pragma once

#include "journal/sqlite_database.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace trasvelo {

// The exams the student prepares (trasvelo-temario examen), as the journal keeps them: each
// with its name, its day, its syllabus (the topics it covers), the penalty of a wrong answer
// and the pass mark. The review prepares their syllabi for their days, and the expected
// score is reckoned against them.
struct ExamDate {
    qint64 id = 0;
    QString name;   // unique, letter case of ASCII letters ignored
    qint64 day = 0; // the student's day of the exam, days since 1970-01-01
    // The topics of the syllabus, in the order named: a topic of the folder by its file name,
    // or a path.
    QStringList topics;
    int penaltyNumerator = 1;
    int penaltyDenominator = 2;
    int passHundredths = -1; // the pass mark over 10 in hundredths; -1 for none
    qint64 recordedMs = 0;
    int utcOffsetMinutes = 0;
};

// Every exam recorded, by day, then by name. SQLITE_DONE or a failure's code.
int examDates(SqliteDatabase& db, std::vector<ExamDate>& out);

// Records an exam in one transaction, in place of one of the same name (`replaced` says so);
// sets its id. SQLITE_OK or a failure's code (nothing changed then).
int recordExamDate(SqliteDatabase& db, ExamDate& exam, bool& replaced);

// Removes the exam of this id with its syllabus. SQLITE_OK or a failure's code.
int removeExamDate(SqliteDatabase& db, qint64 id);

} // namespace trasvelo
