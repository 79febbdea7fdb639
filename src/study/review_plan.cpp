#include "study/review_plan.h"

#include "journal/journal_reader.h"
#include "platform/posix_file_system.h"
#include "study/calendar.h"
#include "study/own_topics.h"
#include "study/review_queue.h"
#include "study/review_schedule.h"
#include "topics/topic_list.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <thread>

namespace trasvelo::study {
namespace {

// One answer as the review reads it from the journal, in 16 bytes: a million of them are
// sorted by question, so that each question's answers come together, in the order given,
// without a lookup per answer.
struct PackedAnswer {
    QuestionIdentity question = 0; // its identity now
    qint32 order = 0;              // its place in its share of the journal
    qint32 dayAndRight = 0;        // the student's study day × 2, + 1 when right

    qint64 day() const { return dayAndRight >> 1; }
    bool right() const { return dayAndRight & 1; }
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
    TopicSources(const QString& folder, const QList<TopicFile>& named,
                 const QHash<QString, QStringList>& ownHashes)
        : folder_(folder), named_(named), ownHashes_(ownHashes) {}

    // The record of `question`, tried first at `hintFile` (of the folder), record `hintRecord`.
    bool find(QuestionIdentity question, const QString& hintFile, int hintRecord, Place& place,
              QByteArray& record) {
        if (!hintFile.isEmpty() && hintRecord > 0 && !isOwnName(hintFile)) {
            const QString path = folder_ + hintFile;
            if (records_.read(path, hintRecord, record) && questionIdentity(record) == question) {
                place = {path, hintFile, hintRecord};
                return true;
            }
        }
        buildIndex();
        const auto it = index_.constFind(question);
        if (it == index_.constEnd())
            return false;
        place = *it;
        return records_.read(place.path, place.record, record);
    }

  private:
    bool isOwnName(const QString& fileName) const {
        return ownHashes_.contains(fileName.toLower());
    }

    // A topic the companion wrote and nobody changed holds copies only.
    bool isOwnCopy(const QString& fileName, const QByteArray& bytes) const {
        const auto it = ownHashes_.constFind(fileName.toLower());
        return it != ownHashes_.constEnd() && it->contains(writtenTopicHash(bytes));
    }

    void indexRecords(const TopicFile& topic) {
        for (int i = 0; i < topic.count(); ++i) {
            const QuestionIdentity q = questionIdentity(topic.record(i));
            if (!index_.contains(q))
                index_.insert(q, {topic.path(), topic.fileName(), i + 1});
        }
    }

    void buildIndex() {
        if (indexed_)
            return;
        indexed_ = true;
        PosixFileSystem files;
        for (const QString& name : topicFileNames(files, folder_)) {
            TopicFile topic;
            if (!TopicFile::read(folder_ + name, topic).isEmpty())
                continue;
            if (isOwnName(name) && isOwnCopy(name, topic.bytes()))
                continue;
            indexRecords(topic);
        }
        for (const TopicFile& t : named_)
            indexRecords(t);
    }

    const QString& folder_;
    const QList<TopicFile>& named_;
    const QHash<QString, QStringList>& ownHashes_;
    RecordReader records_;
    QHash<QuestionIdentity, Place> index_;
    bool indexed_ = false;
};

// What the review reads of the journal besides the answers.
struct JournalFacts {
    QHash<qint64, QString> topicNames;
    std::vector<JournalIdentityChange> changes;
    QSet<qint64> ownTopicIds; // the topics of the companion's own files
};

// One share of the answers, read by a reader of its own: packed, and split in two by the top
// bit of the question's identity, so the two halves are sorted and scheduled side by side.
struct AnswerShare {
    std::array<std::vector<PackedAnswer>, 2> halves;
    qint32 count = 0;
    int rc = SQLITE_DONE;
    int systemError = 0;
    QString error;
};

// The share's answers, and among them, in the order of time, the mock exams' answers of the
// study window that fall in its time (`sat`, in the order of time): each question's answers
// stay in the order given.
void readShare(JournalReader& reader, qint64 afterId, qint64 upToId, qint64 today,
               const JournalFacts& facts, const std::vector<JournalAnswer>& sat,
               AnswerShare& share) {
    const IdentityResolver resolver(facts.changes);
    for (auto& half : share.halves)
        half.reserve(size_t((upToId - afterId) / 2 + (upToId - afterId) / 16 + 16));
    const auto add = [&](const JournalAnswer& a) {
        const qint64 day = studyDay(a.timeMs, a.utcOffsetMinutes);
        if (day > today)
            return; // after the day scheduled for
        PackedAnswer p;
        p.question = resolver.empty() ? a.question : resolver.current(a.question, a.timeMs);
        p.order = share.count++;
        // A blank is not right: to the scheduler, a question not known.
        p.dayAndRight = qint32(day * 2 + (a.right() ? 1 : 0));
        share.halves[size_t(p.question >> 62) & 1].push_back(p);
    };
    size_t next = 0;
    share.rc = reader.forEachAnswerBrief(afterId, upToId, [&](const JournalAnswer& a) {
        while (next < sat.size() && sat[next].timeMs < a.timeMs)
            add(sat[next++]);
        add(a);
    });
    while (next < sat.size())
        add(sat[next++]);
    if (share.rc != SQLITE_DONE) {
        share.error = reader.errorText();
        share.systemError = reader.systemError();
    }
}

// One half of the answers sorted by question, each question's answers in their order: the
// first share's, then the second's (whose places follow the first's `firstCount`). They are
// counted into buckets by the top bits of the identity (a hash, so the buckets are even and
// small) and moved there in order, then each bucket is sorted in place.
std::vector<PackedAnswer> sortByQuestion(std::vector<PackedAnswer>& first,
                                         std::vector<PackedAnswer>& second, qint32 firstCount) {
    constexpr int Bits = 16;
    constexpr int Shift = 62 - Bits; // below the bit that chose the half
    const auto bucket = [](const PackedAnswer& a) {
        return size_t(a.question >> Shift) & ((size_t(1) << Bits) - 1);
    };
    std::vector<quint32> starts((size_t(1) << Bits) + 1, 0);
    for (const auto* part : {&first, &second})
        for (const PackedAnswer& a : *part)
            ++starts[bucket(a) + 1];
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    std::vector<PackedAnswer> sorted(first.size() + second.size());
    std::vector<quint32> next(starts.begin(), starts.end() - 1);
    for (const PackedAnswer& a : first)
        sorted[next[bucket(a)]++] = a;
    for (PackedAnswer a : second) {
        a.order += firstCount;
        sorted[next[bucket(a)]++] = a;
    }
    first = {};
    second = {};
    const auto byQuestion = [](const PackedAnswer& a, const PackedAnswer& b) {
        return a.question != b.question ? a.question < b.question : a.order < b.order;
    };
    for (size_t b = 0; b + 1 < starts.size(); ++b)
        std::sort(sorted.begin() + starts[b], sorted.begin() + starts[b + 1], byQuestion);
    return sorted;
}

// Schedules each question of answers sorted by question: those answered (in order), and
// those due.
void scheduleSorted(const std::vector<PackedAnswer>& answers, qint64 today, const Fsrs& fsrs,
                    std::vector<ScheduledQuestion>& answered, std::vector<DueQuestion>& due) {
    for (size_t i = 0; i < answers.size();) {
        const QuestionIdentity question = answers[i].question;
        const bool firstRight = answers[i].right();
        QuestionHistory history;
        for (; i < answers.size() && answers[i].question == question; ++i)
            history.add(fsrs, {answers[i].day(), answers[i].right()});
        const QuestionSchedule s = history.schedule(fsrs);
        answered.push_back({question, s, firstRight});
        if (s.dueDay <= today)
            due.push_back({question, today - s.dueDay,
                           fsrs.retrievability(double(today - s.lastDay), s.memory.stability),
                           s.memory, today - s.lastDay});
    }
}

// The journal's side of the review: every question answered by the day asked for (its
// identity now), and those due that day. The journal is read by two readers, each its half
// of the answers, on two threads, and its questions are scheduled in two halves, on two
// threads: a journal of a million answers takes half the time on two cores.
class JournalSchedule {
  public:
    // "" or why the journal cannot be read. `plan` gets the hashes of the companion's own
    // topics.
    QString read(const QString& folder, const ReviewRequest& request, const Fsrs& fsrs,
                 ReviewPlan& plan);

    bool answered(QuestionIdentity question) const {
        const auto it = std::lower_bound(
            answered_.begin(), answered_.end(), question,
            [](const ScheduledQuestion& s, QuestionIdentity q) { return s.question < q; });
        return it != answered_.end() && it->question == question;
    }
    // Every question answered, with its schedule, in the order of identity.
    std::vector<ScheduledQuestion>& scheduled() { return answered_; }
    std::vector<DueQuestion>& due() { return due_; }
    // Where the question was answered last, outside the companion's own topics, or what
    // editing last made it from: the topic's file name and the record. "" when the journal
    // does not say.
    QString lastPlace(QuestionIdentity question, int& record);

  private:
    QString readAnswers(qint64 lastId, qint64 today, std::array<AnswerShare, 2>& shares);
    // The mock exams' answers, in the order of time, split between the two shares of the
    // journal's answers by the time of the second share's first answer.
    std::array<std::vector<JournalAnswer>, 2> sat_;

    QString path_;
    JournalReader reader_;
    bool open_ = false;
    JournalFacts facts_;
    std::vector<ScheduledQuestion> answered_; // in the order of identity
    std::vector<DueQuestion> due_;
};

QString JournalSchedule::read(const QString& folder, const ReviewRequest& request, const Fsrs& fsrs,
                              ReviewPlan& plan) {
    path_ = folder + JournalFileName;
    const JournalOpening opening = reader_.open(path_);
    if (opening.state == JournalOpening::Missing)
        return {}; // nothing answered yet
    if (opening.state != JournalOpening::Ready)
        return journalFailureReason(opening, reader_.busyTimeout());
    open_ = true;
    std::vector<WrittenTopic> written;
    qint64 lastId = 0;
    int rc = reader_.beginRead();
    if (rc == SQLITE_OK)
        rc = reader_.lastAnswerId(lastId);
    if (rc == SQLITE_OK)
        rc = reader_.topicNames(facts_.topicNames);
    if (rc == SQLITE_DONE)
        rc = reader_.identityChanges(facts_.changes);
    if (rc == SQLITE_DONE)
        rc = reader_.writtenTopics(WrittenTopicKind::Review, written);
    if (rc == SQLITE_DONE)
        rc = reader_.writtenTopics(WrittenTopicKind::MockExam, written);
    std::vector<JournalAnswer> sat;
    if (rc == SQLITE_DONE)
        rc = reader_.sittingAnswers(sat);
    // The second share's first answer: the mock exams' answers before it go to the first.
    qint64 splitMs = 0;
    if (rc == SQLITE_DONE && !sat.empty() && lastId / 2 < lastId) {
        const int found = reader_.firstAnswerTimeAfter(lastId / 2, splitMs);
        rc = found == SQLITE_OK ? SQLITE_DONE : found;
    }
    if (rc != SQLITE_DONE) {
        const QString error = reader_.errorText();
        reader_.endRead();
        return journalFailureReason(rc, reader_.systemError(), error, reader_.busyTimeout());
    }
    for (const JournalAnswer& a : sat)
        sat_[lastId / 2 < lastId && a.timeMs >= splitMs ? 1 : 0].push_back(a);
    for (const WrittenTopic& t : written)
        plan.ownHashes[t.fileName.toLower()].append(t.sha256);
    for (auto it = facts_.topicNames.cbegin(); it != facts_.topicNames.cend(); ++it)
        if (plan.ownHashes.contains(it.value().toLower()))
            facts_.ownTopicIds.insert(it.key());

    std::array<AnswerShare, 2> shares;
    const QString error = readAnswers(lastId, request.today, shares);
    reader_.endRead();
    if (!error.isEmpty())
        return error;

    // Each half of the questions, the second share's answers after the first's.
    std::array<std::vector<ScheduledQuestion>, 2> answeredHalves;
    std::array<std::vector<DueQuestion>, 2> dueHalves;
    const auto half = [&](size_t h) {
        const std::vector<PackedAnswer> sorted =
            sortByQuestion(shares[0].halves[h], shares[1].halves[h], shares[0].count);
        scheduleSorted(sorted, request.today, fsrs, answeredHalves[h], dueHalves[h]);
    };
    std::thread second(half, size_t(1));
    half(0);
    second.join();
    // The identities of the first half are all below those of the second.
    answered_ = std::move(answeredHalves[0]);
    answered_.insert(answered_.end(), answeredHalves[1].begin(), answeredHalves[1].end());
    due_ = std::move(dueHalves[0]);
    due_.insert(due_.end(), dueHalves[1].begin(), dueHalves[1].end());
    return {};
}

QString JournalSchedule::readAnswers(qint64 lastId, qint64 today,
                                     std::array<AnswerShare, 2>& shares) {
    // The second reader begins after the first, so it sees every answer up to lastId: the
    // answers of a journal are only ever added. A short journal is shared too: a second
    // reader costs a millisecond, and the one way of reading is the one tested.
    const qint64 middle = lastId / 2;
    std::thread second;
    if (middle < lastId) { // none when there is no answer
        second = std::thread([&] {
            JournalReader other;
            const JournalOpening o = other.open(path_, reader_.busyTimeout());
            if (o.state != JournalOpening::Ready) {
                shares[1].rc = o.code ? o.code : SQLITE_ERROR;
                shares[1].systemError = o.systemError;
                shares[1].error = o.detail;
                return;
            }
            if (const int rc = other.beginRead(); rc != SQLITE_OK) {
                shares[1].rc = rc;
                shares[1].error = other.errorText();
                return;
            }
            readShare(other, middle, lastId, today, facts_, sat_[1], shares[1]);
            other.endRead();
        });
    }
    readShare(reader_, 0, middle, today, facts_, sat_[0], shares[0]);
    if (second.joinable())
        second.join();
    for (const AnswerShare& share : shares)
        if (share.rc != SQLITE_DONE)
            return journalFailureReason(share.rc, share.systemError, share.error,
                                        reader_.busyTimeout());
    return {};
}

QString JournalSchedule::lastPlace(QuestionIdentity question, int& record) {
    qint64 when = -1;
    qint64 topic = 0;
    std::vector<JournalAnswer> answers;
    if (open_ && reader_.answersTo(question, answers) == SQLITE_DONE) {
        for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
            if (!facts_.ownTopicIds.contains(it->topic)) {
                when = it->timeMs;
                topic = it->topic;
                record = it->record;
                break;
            }
        }
    }
    // A question edited since its last answer is where the edit left it.
    for (const JournalIdentityChange& c : facts_.changes) {
        if (c.after == question && c.timeMs >= when && !facts_.ownTopicIds.contains(c.topic)) {
            when = c.timeMs;
            topic = c.topic;
            record = c.record;
        }
    }
    return facts_.topicNames.value(topic);
}

} // namespace

bool atRiskForExam(const Fsrs& fsrs, const QuestionSchedule& schedule, qint64 today, qint64 examDay,
                   double* recallOnExamDay) {
    if (today >= examDay || schedule.dueDay < examDay)
        return false;
    const double recall =
        fsrs.retrievability(double(examDay - schedule.lastDay), schedule.memory.stability);
    if (recallOnExamDay)
        *recallOnExamDay = recall;
    return recall < Fsrs::DefaultRetention;
}

QString readSchedules(const QString& folder, qint64 day, const Fsrs& fsrs,
                      std::vector<ScheduledQuestion>& out) {
    JournalSchedule journal;
    ReviewPlan plan;
    ReviewRequest request;
    request.today = day;
    if (const QString error = journal.read(folder, request, fsrs, plan); !error.isEmpty())
        return error;
    out = std::move(journal.scheduled());
    return {};
}

QString planReview(const QString& folder, const QList<TopicFile>& named,
                   const ReviewRequest& request, const Fsrs& fsrs, ReviewPlan& plan) {
    plan = ReviewPlan();
    JournalSchedule journal;
    if (const QString error = journal.read(folder, request, fsrs, plan); !error.isEmpty())
        return error;
    std::vector<DueQuestion>& due = journal.due();
    // A student reviewing the topics named, before their exam, wants theirs alone.
    QSet<QuestionIdentity> ofNamed;
    if (!named.isEmpty()) {
        for (const TopicFile& t : named)
            for (int i = 0; i < t.count(); ++i)
                ofNamed.insert(questionIdentity(t.record(i)));
        due.erase(
            std::remove_if(due.begin(), due.end(),
                           [&](const DueQuestion& d) { return !ofNamed.contains(d.question); }),
            due.end());
    }
    plan.dueToday = int(due.size());
    orderDueQuestions(due, fsrs);

    TopicSources sources(folder, named, plan.ownHashes);
    QSet<QuestionIdentity> chosen;
    // Takes a question of the journal into the review where its texts are found.
    const auto takeQuestion = [&](const DueQuestion& d) {
        int hintRecord = 0;
        const QString hint = journal.lastPlace(d.question, hintRecord);
        Place place;
        ReviewQuestion q;
        if (!sources.find(d.question, hint, hintRecord, place, q.record)) {
            ++plan.missing;
            if (!hint.isEmpty() && !plan.missingFrom.contains(hint))
                plan.missingFrom.append(hint);
            return false;
        }
        q.question = d.question;
        q.sourceFile = place.fileName;
        q.sourceRecord = place.record;
        q.overdueDays = d.overdueDays;
        plan.questions.push_back(q);
        chosen.insert(d.question);
        return true;
    };
    for (const DueQuestion& d : due) {
        if (plan.dueChosen >= request.maxDue)
            break;
        if (takeQuestion(d))
            ++plan.dueChosen;
    }

    // Then the questions at risk for an exam to come, least likely recalled on its day first.
    std::vector<DueQuestion> forExams;
    for (const ScheduledQuestion& s : journal.scheduled()) {
        if (request.exams.empty())
            break;
        if (s.schedule.dueDay <= request.today ||
            (!ofNamed.isEmpty() && !ofNamed.contains(s.question)))
            continue;
        double risk = 2;
        for (const ExamPreparation& exam : request.exams) {
            double recall = 0;
            if (exam.questions.contains(s.question) &&
                atRiskForExam(fsrs, s.schedule, request.today, exam.day, &recall))
                risk = std::min(risk, recall);
        }
        if (risk <= 1)
            forExams.push_back(
                {s.question, 0, risk, s.schedule.memory, request.today - s.schedule.lastDay});
    }
    plan.forExams = int(forExams.size());
    std::sort(forExams.begin(), forExams.end(), [](const DueQuestion& a, const DueQuestion& b) {
        return a.retrievability != b.retrievability ? a.retrievability < b.retrievability
                                                    : a.question < b.question;
    });
    for (const DueQuestion& d : forExams) {
        if (plan.dueChosen + plan.forExamsChosen >= request.maxDue)
            break;
        if (takeQuestion(d))
            ++plan.forExamsChosen;
    }

    for (const TopicFile& t : named) {
        for (int i = 0; i < t.count() && plan.newChosen < request.maxNew; ++i) {
            const QuestionIdentity q = questionIdentity(t.record(i));
            if (journal.answered(q) || chosen.contains(q))
                continue;
            plan.questions.push_back({q, t.record(i).toByteArray(), t.fileName(), i + 1, true, 0});
            chosen.insert(q);
            ++plan.newChosen;
        }
    }
    return {};
}

QByteArray reviewTopicBytes(const ReviewPlan& plan) {
    QByteArray bytes;
    for (const ReviewQuestion& q : plan.questions)
        bytes += q.record;
    return bytes;
}

WrittenTopic reviewTopic(const ReviewPlan& plan) {
    WrittenTopic topic;
    topic.kind = WrittenTopicKind::Review;
    topic.fileName = ReviewTopicFile;
    for (size_t i = 0; i < plan.questions.size(); ++i) {
        const ReviewQuestion& q = plan.questions[i];
        topic.questions.push_back({int(i + 1), q.question, q.sourceFile, q.sourceRecord});
    }
    return topic;
}

} // namespace trasvelo::study
