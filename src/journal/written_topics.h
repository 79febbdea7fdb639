#pragma once

#include "journal/question_identity.h"
#include "journal/sqlite_database.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace trasvelo {

// The topics trasvelo-temario writes into the user's folder, as the journal remembers them:
// what each file held when it was written (so a later run replaces only a file that is still
// that one), and the questions it was made of (a mock exam's, for its score).

enum class WrittenTopicKind { Review = 1, MockExam = 2 };

// One question of a written topic: its record in the topic, its identity, and the topic file
// and record its texts were copied from.
struct WrittenQuestion {
    int record = 0;
    QuestionIdentity question = 0;
    QString sourceFile; // the file name, without folder
    int sourceRecord = 0;
};

struct WrittenTopic {
    qint64 id = 0;
    WrittenTopicKind kind = WrittenTopicKind::Review;
    QString fileName; // as written, without folder
    qint64 writtenMs = 0;
    int utcOffsetMinutes = 0;
    QString sha256; // of the whole file, in lower-case hexadecimal
    // A mock exam's draw and marking; 0 for a review.
    qint64 seed = 0;
    int penaltyNumerator = 0;
    int penaltyDenominator = 0;
    std::vector<WrittenQuestion> questions;
};

// The SHA-256 of a file's bytes as the table keeps it.
QString writtenTopicHash(const QByteArray& bytes);

// Every hash ever recorded for a file of this name (letter case of ASCII letters ignored, as
// the names the companion writes are). Returns SQLITE_DONE or SQLite's code of a failure.
int writtenHashes(SqliteDatabase& db, const QString& fileName, QStringList& out);

// The topics of one kind, in the order written, with their questions. SQLITE_DONE or a
// failure's code.
int writtenTopics(SqliteDatabase& db, WrittenTopicKind kind, std::vector<WrittenTopic>& out);

// Records a topic about to be written, with its questions, in one transaction; sets its id.
// SQLITE_OK or a failure's code (nothing recorded then).
int recordWrittenTopic(SqliteDatabase& db, WrittenTopic& topic);

// Takes back the record of a topic that could not be written after all.
int forgetWrittenTopic(SqliteDatabase& db, qint64 id);

} // namespace trasvelo
