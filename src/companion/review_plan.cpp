/*
 * Builds the review of one day: it replays the journal's answers into a history per question,
 * picks the due ones, finds their present text in the topic files and then adds unanswered
 * questions from the named topics. planReview drives the steps; readJournal must come first,
 * because it yields the topic names used as hints and the hashes by which TopicSources recognises
 * the companion's own copies. Due and new questions have separate limits. A journal failure ends
 * the plan with its reason, while a question whose text is not found is just counted as missing.
 */
#include "companion/review_plan.h"

#include "companion/review_schedule.h"
#include "companion/safe_write.h"
#include "journal/journal_reader.h"
#include "platform/posix_file_system.h"
#include "topics/regpre.h"
#include "topics/topic_list.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>

namespace trasvelo::temario {
namespace {

// What the review keeps of each question of the journal: its answers as the scheduler reads
// them, and the last topic and record it was answered in (outside the companion's own topics).
struct QuestionState {
    QuestionHistory history;
    // These stay 0 while the question has been answered only in the companion's own topics; record
    // 0 makes TopicSources::find go straight to the index.
    qint64 topic = 0;
    int record = 0;
};

// A due question with its sort keys. `state` points into the `states` hash of planReview, which
// must gain no entry while these are in use: a rehash would move the values.
struct DueQuestion {
    QuestionIdentity question = 0;
    qint64 overdueDays = 0;
    double retrievability = 0;
    const QuestionState* state = nullptr;
};

// Where a question's texts are: a topic of the folder, or one named on the command line.
struct Place {
    QString path;
    QString fileName;
    int record = 0; // from 1
};

// The topics to take texts from. The place a question was answered last is tried first,
// one record read; only when it is not there any more (edited, moved, its topic renamed)
// is every topic read, once, into an index of identities.
class TopicSources {
  public:
    TopicSources(const QString& folder, const QList<NamedTopic>& named,
                 const QHash<QString, QStringList>& ownHashes)
        : folder_(folder), named_(named), ownHashes_(ownHashes) {}

    // The record of `question`, tried first at `hintFile` (of the folder), record `hintRecord`.
    bool find(QuestionIdentity question, const QString& hintFile, int hintRecord, Place& place,
              QByteArray& record) {
        // A hint with one of the companion's own names is not followed, since that file may be a
        // mere copy; buildIndex decides by its contents whether it counts.
        if (!hintFile.isEmpty() && hintRecord > 0 && !isOwnName(hintFile)) {
            const QString path = folder_ + hintFile;
            // The identity is checked again because an edit may have put another question at that
            // record number. A mismatch is no failure, it just leads to the index.
            if (readRecord(path, hintRecord, record) && questionIdentity(record) == question) {
                place = {path, hintFile, hintRecord};
                return true;
            }
        }
        buildIndex();
        const auto it = index_.constFind(question);
        if (it == index_.constEnd())
            return false;
        place = *it;
        return readRecord(place.path, place.record, record);
    }

  private:
    // Lower case matches the keys that readJournal puts in `ownHashes`, so the letter case of a
    // file name makes no difference.
    bool isOwnName(const QString& fileName) const {
        return ownHashes_.contains(fileName.toLower());
    }

    // A topic the companion wrote and nobody changed holds copies only.
    bool isOwnCopy(const QString& fileName, const QByteArray& bytes) const {
        // The name alone is not enough: a file of that name whose contents match none of the
        // recorded hashes was changed since, and is indexed like an ordinary topic.
        const auto it = ownHashes_.constFind(fileName.toLower());
        return it != ownHashes_.constEnd() && it->contains(writtenTopicHash(bytes));
    }

    // Reads one record, counted from 1: record 3 starts at 2 * RecordLength. The file stays open
    // in `open_` for later questions of the same topic. False for a file that cannot be opened or
    // a record that is not there in full.
    bool readRecord(const QString& path, int record, QByteArray& out) {
        std::unique_ptr<QFile>& file = open_[path];
        if (!file) {
            file = std::make_unique<QFile>(path);
            if (!file->open(QIODevice::ReadOnly))
                return false;
        }
        // An entry whose opening failed stays in the map, so a later call ends here at isOpen()
        // instead of trying to open it again.
        if (!file->isOpen() || !file->seek(qint64(record - 1) * RegPre::RecordLength))
            return false;
        out = file->read(RegPre::RecordLength);
        return out.size() == RegPre::RecordLength;
    }

    void indexRecords(const QString& path, const QString& fileName, const QByteArray& bytes) {
        // The division drops an incomplete record at the end of the file.
        const qsizetype records = bytes.size() / RegPre::RecordLength;
        for (qsizetype i = 0; i < records; ++i) {
            // fromRawData copies nothing and merely views `bytes`, which is enough as the view
            // lasts no longer than the computing of the identity.
            const QuestionIdentity q = questionIdentity(QByteArray::fromRawData(
                bytes.constData() + i * RegPre::RecordLength, RegPre::RecordLength));
            // The first place indexed wins when a question is repeated, so the order in which
            // buildIndex visits the topics decides which one is named as its source.
            if (!index_.contains(q))
                index_.insert(q, {path, fileName, int(i + 1)});
        }
    }

    void buildIndex() {
        if (indexed_)
            return;
        // Set before the work, so that even an index left incomplete by unreadable files is not
        // built again for each missing question.
        indexed_ = true;
        PosixFileSystem files;
        for (const QString& name : topicFileNames(files, folder_)) {
            QByteArray bytes;
            // An unreadable topic does not stop the review: its questions are found elsewhere or
            // end up counted as missing.
            if (!readWholeFile(folder_ + name, bytes).isEmpty())
                continue;
            if (isOwnName(name) && isOwnCopy(name, bytes))
                continue;
            indexRecords(folder_ + name, name, bytes);
        }
        // The named topics come after the folder, so a question that stands in both is attributed
        // to the folder's file.
        for (const NamedTopic& t : named_)
            indexRecords(t.path, t.fileName, t.records);
    }

    // These three are references, so what the constructor receives must outlive this object.
    const QString& folder_;
    const QList<NamedTopic>& named_;
    const QHash<QString, QStringList>& ownHashes_;
    std::map<QString, std::unique_ptr<QFile>> open_;
    QHash<QuestionIdentity, Place> index_;
    bool indexed_ = false;
};

// Reads the journal into one state per question (by its identity now). "" or why not.
QString readJournal(const QString& folder, const ReviewRequest& request, const Fsrs& fsrs,
                    QHash<QuestionIdentity, QuestionState>& states,
                    QHash<qint64, QString>& topicNames, ReviewPlan& plan) {
    JournalReader reader;
    const JournalOpening opening = reader.open(folder + JournalFileName);
    if (opening.state == JournalOpening::Missing)
        return {}; // nothing answered yet
    if (opening.state != JournalOpening::Ready)
        return journalFailureReason(opening, reader.busyTimeout());
    std::vector<JournalIdentityChange> changes;
    std::vector<WrittenTopic> written;
    // Each read runs only if the one before it succeeded, so `rc` keeps the first failure down to
    // the check at the end.
    int rc = reader.beginRead();
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        rc = reader.topicNames(topicNames);
    if (rc == SQLITE_DONE)
        rc = reader.identityChanges(changes);
    if (rc == SQLITE_DONE)
        rc = reader.writtenTopics(WrittenTopicKind::Review, written);
    if (rc == SQLITE_DONE)
        rc = reader.writtenTopics(WrittenTopicKind::MockExam, written);
    QSet<qint64> ownTopicIds;
    if (rc == SQLITE_DONE) {
        // A name written several times gathers the hashes of each writing, so an older copy put
        // back under that name is still recognised.
        for (const WrittenTopic& t : written)
            plan.ownHashes[t.fileName.toLower()].append(t.sha256);
        for (auto it = topicNames.cbegin(); it != topicNames.cend(); ++it)
            if (plan.ownHashes.contains(it.value().toLower()))
                ownTopicIds.insert(it.key());
        // Answers carry the identity the question had when answered. The resolver needs the
        // changes loaded first, and uses the time of the answer to lead it to the identity of now;
        // thus answers from before and after an edit share one history.
        const IdentityResolver resolver(changes);
        states.reserve(1 << 16);
        rc = reader.forEachAnswer(0, [&](const JournalAnswer& a) {
            const qint64 day = localDay(a.timeMs, a.utcOffsetMinutes);
            if (day > request.today)
                return; // after the day scheduled for
            QuestionState& s = states[resolver.current(a.question, a.timeMs)];
            // Each answer counts for the memory, wherever it was given.
            s.history.add(fsrs, {day, a.right()});
            // The place is kept from ordinary topics only: a question answered in record 12 of its
            // topic and then in the written review still points to that record 12, where its text
            // can be found again.
            if (!ownTopicIds.contains(a.topic)) {
                s.topic = a.topic;
                s.record = a.record;
            }
        });
    }
    // Copied before endRead, whose own work on the database could replace the error text.
    const QString error = reader.errorText();
    reader.endRead();
    if (rc != SQLITE_DONE)
        return journalFailureReason(rc, reader.systemError(), error, reader.busyTimeout());
    return {};
}

} // namespace

QString planReview(const QString& folder, const QList<NamedTopic>& named,
                   const ReviewRequest& request, const Fsrs& fsrs, ReviewPlan& plan) {
    plan = ReviewPlan();
    QHash<QuestionIdentity, QuestionState> states;
    QHash<qint64, QString> topicNames;
    if (const QString error = readJournal(folder, request, fsrs, states, topicNames, plan);
        !error.isEmpty())
        return error;

    std::vector<DueQuestion> due;
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const QuestionSchedule s = it->history.schedule(fsrs);
        // A question due today passes with 0 days overdue; one due on day 100 has 3 on day 103.
        if (s.dueDay > request.today)
            continue;
        due.push_back({it.key(), request.today - s.dueDay,
                       fsrs.retrievability(double(request.today - s.lastDay), s.memory.stability),
                       &it.value()});
    }
    // Counts the due questions before the limit is applied and before their texts are looked for,
    // so it can exceed `dueChosen` and `missing` together.
    plan.dueToday = int(due.size());
    // The longest overdue go first, then those least likely to be remembered. The identity settles
    // the remaining ties, as the iteration order of a QHash must not decide which questions fit
    // within the limit.
    std::sort(due.begin(), due.end(), [](const DueQuestion& a, const DueQuestion& b) {
        if (a.overdueDays != b.overdueDays)
            return a.overdueDays > b.overdueDays;
        if (a.retrievability != b.retrievability)
            return a.retrievability < b.retrievability;
        return a.question < b.question;
    });

    TopicSources sources(folder, named, plan.ownHashes);
    QSet<QuestionIdentity> chosen;
    for (const DueQuestion& d : due) {
        // The limit counts questions found, so a missing one gives its turn to the next: with a
        // limit of 20 and 3 missing on the way, 23 are tried.
        if (plan.dueChosen >= request.maxDue)
            break;
        const QString hint = topicNames.value(d.state->topic);
        Place place;
        ReviewQuestion q;
        if (!sources.find(d.question, hint, d.state->record, place, q.record)) {
            ++plan.missing;
            if (!hint.isEmpty() && !plan.missingFrom.contains(hint))
                plan.missingFrom.append(hint);
            continue;
        }
        q.question = d.question;
        q.sourceFile = place.fileName;
        q.sourceRecord = place.record;
        q.overdueDays = d.overdueDays;
        plan.questions.push_back(q);
        chosen.insert(d.question);
        ++plan.dueChosen;
    }

    for (const NamedTopic& t : named) {
        for (int i = 0; i < t.count() && plan.newChosen < request.maxNew; ++i) {
            const QByteArray record =
                t.records.mid(qsizetype(i) * RegPre::RecordLength, RegPre::RecordLength);
            const QuestionIdentity q = questionIdentity(record);
            // `states` leaves out what was already answered, even if it is not due, and `chosen`
            // leaves out a question repeated within the named topics.
            if (states.contains(q) || chosen.contains(q))
                continue;
            plan.questions.push_back({q, record, t.fileName, i + 1, true, 0});
            chosen.insert(q);
            ++plan.newChosen;
        }
    }
    return {};
}

} // namespace trasvelo::temario
