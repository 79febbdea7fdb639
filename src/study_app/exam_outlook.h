#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace trasvelo::estudio {

// The exams the student has recorded, as the place "Hoy" shows them: each with its days left
// and, when the journal has enough to go on, the expected score with its interval against the
// pass mark. One seam: Hoy shows whatever the source gives.

struct UpcomingExam {
    QString name;
    qint64 day = 0; // days since 1970-01-01
    int daysLeft = 0;
    // Out of 10: the expected score, its interval and the pass mark; none when not known.
    std::optional<double> expected;
    std::optional<double> low;
    std::optional<double> high;
    std::optional<double> passMark;
};

class ExamOutlook {
  public:
    virtual ~ExamOutlook() = default;
    // The exams of the journal of `folder` from `today` on, soonest first. "" or why they
    // cannot be read.
    virtual QString upcoming(const QString& folder, qint64 today,
                             std::vector<UpcomingExam>& out) = 0;
};

// No exams recorded anywhere yet.
class NoExamOutlook : public ExamOutlook {
  public:
    QString upcoming(const QString&, qint64, std::vector<UpcomingExam>&) override { return {}; }
};

// The exams the journal of the folder keeps (trasvelo-temario examen), each with the score to
// expect on its day in a mock exam of 100 questions of its syllabus, by the same code as
// `trasvelo-temario estadisticas --prevision --examen NOMBRE --fecha DIA`
// (study/syllabus_forecast). An exam whose syllabus cannot be read is shown without it.
class JournalExamOutlook : public ExamOutlook {
  public:
    QString upcoming(const QString& folder, qint64 today, std::vector<UpcomingExam>& out) override;
};

// How Hoy says one: "Auxiliar administrativo, 17 ene 2027: faltan 31 días. Nota esperada 6,20
// (entre 5,10 y 7,30), por encima del aprobado, 5,00."
QString upcomingExamText(const UpcomingExam& exam);

} // namespace trasvelo::estudio
