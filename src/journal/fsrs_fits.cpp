/*
 * Keeps each fit of the parameters as a new row and gives back the one with the highest id.
 * Writing and reading must agree on two things: the parameters' text, made by parametersText and
 * checked by parseParameters, and the order of the six score columns, which both sides walk in a
 * loop.
 */
#include "journal/fsrs_fits.h"

#include <QByteArray>
#include <QList>

#include <sqlite3.h>

#include <cmath>

namespace trasvelo {
namespace {

// The 21 parameters as the column keeps them: decimal numbers with every digit a double has,
// separated by spaces.
QString parametersText(const std::array<double, 21>& w) {
    // Seventeen significant digits bring back the very same double: 0.1 is written as
    // 0.10000000000000001.
    QByteArray text;
    for (double x : w)
        text += (text.isEmpty() ? "" : " ") + QByteArray::number(x, 'g', 17);
    return QString::fromLatin1(text);
}

bool parseParameters(const QString& text, std::array<double, 21>& w) {
    // Empty parts count, so a doubled space gives one part too many and the text is refused.
    const QList<QByteArray> parts = text.toLatin1().split(' ');
    if (parts.size() != qsizetype(w.size()))
        return false;
    for (size_t i = 0; i < w.size(); ++i) {
        bool ok = false;
        w[i] = parts[qsizetype(i)].toDouble(&ok);
        // Qt also reads "inf" and "nan" as numbers, hence the second test. On false, `w` may be
        // partly filled and must not be used.
        if (!ok || !std::isfinite(w[i]))
            return false;
    }
    return true;
}

} // namespace

int recordFsrsFit(SqliteDatabase& db, FsrsFitRecord& fit) {
    SqliteStatement s;
    if (const int rc = db.prepare(
            "INSERT INTO fsrs_fits(fitted_ms, utc_offset_min, automatic, last_answer, answers, "
            "learned, stage, guess, parameters, test_answers, defaults_log_loss, "
            "defaults_rmse_bins, fitted_log_loss, fitted_rmse_bins, unguessed_log_loss, "
            "unguessed_rmse_bins) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
            "?13, ?14, ?15, ?16)",
            s);
        rc != SQLITE_OK)
        return rc;
    s.bind(1, fit.fittedMs);
    s.bind(2, qint64(fit.utcOffsetMinutes));
    s.bind(3, qint64(fit.automatic ? 1 : 0));
    s.bind(4, fit.lastAnswer);
    s.bind(5, fit.answers);
    s.bind(6, fit.learned);
    s.bind(7, qint64(fit.stage));
    s.bindReal(8, fit.guess);
    s.bind(9, parametersText(fit.parameters));
    s.bind(10, fit.testAnswers);
    int column = 11;
    // Parameters 11 and 12 take the defaults' scores, 13 and 14 the fit's, 15 and 16 those without
    // the guess. Without test answers they are NULL, because a log loss of 0 would read as a
    // perfect forecast.
    for (const FitScore* score : {&fit.defaults, &fit.fitted, &fit.fittedWithoutGuess}) {
        for (double x : {score->logLoss, score->rmseBins}) {
            if (fit.testAnswers > 0)
                s.bindReal(column, x);
            else
                s.bindNull(column);
            ++column;
        }
    }
    const int rc = s.run();
    if (rc != SQLITE_DONE)
        return rc;
    fit.id = db.lastInsertId();
    return SQLITE_OK;
}

int latestFsrsFit(SqliteDatabase& db, std::optional<FsrsFitRecord>& out) {
    out.reset();
    SqliteStatement s;
    if (const int rc = db.prepare(
            "SELECT id, fitted_ms, utc_offset_min, automatic, last_answer, answers, learned, "
            "stage, guess, parameters, test_answers, defaults_log_loss, defaults_rmse_bins, "
            "fitted_log_loss, fitted_rmse_bins, unguessed_log_loss, unguessed_rmse_bins "
            "FROM fsrs_fits ORDER BY id DESC LIMIT 1",
            s);
        rc != SQLITE_OK)
        return rc;
    const int rc = s.step();
    // An empty table gives SQLITE_DONE here, a success with `out` left empty.
    if (rc != SQLITE_ROW)
        return rc;
    FsrsFitRecord f;
    f.id = s.int64(0);
    f.fittedMs = s.int64(1);
    f.utcOffsetMinutes = int(s.int64(2));
    f.automatic = s.int64(3) != 0;
    f.lastAnswer = s.int64(4);
    f.answers = s.int64(5);
    f.learned = s.int64(6);
    f.stage = int(s.int64(7));
    f.guess = s.real(8);
    f.testAnswers = s.isNull(10) ? 0 : s.int64(10);
    // Result columns count from 0, but `id` comes first, so the scores start at 11 as in the
    // INSERT.
    int column = 11;
    for (FitScore* score : {&f.defaults, &f.fitted, &f.fittedWithoutGuess}) {
        score->logLoss = s.real(column++);
        score->rmseBins = s.real(column++);
    }
    // Only the newest row is tried: if its parameters cannot be read, no older fit takes its
    // place.
    if (parseParameters(s.text(9), f.parameters))
        out = f;
    return SQLITE_DONE;
}

} // namespace trasvelo
