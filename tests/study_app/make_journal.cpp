// make_journal FOLDER ANSWER…: a study journal written by the program's own journal code, for
// a test of the study window on X. Each ANSWER is TOPIC:RECORD:right|wrong:DAYS_AGO, an answer
// to that record of the topic file FOLDER/TOPIC given that many days before now (10:00 in the
// local time zone), in a session of its own, as Trasvelo records it.
#include "fakes.h"

#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "journal/study_journal.h"
#include "topics/topic_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cstdio>

using namespace trasvelo;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_journal FOLDER TOPIC:RECORD:right|wrong:DAYS_AGO…\n");
        return 2;
    }
    const QString folder = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    const QDateTime morning(QDate::currentDate(), QTime(10, 0));
    for (const QString& answer : args.mid(2)) {
        const QStringList part = answer.split(QLatin1Char(':'));
        TopicFile topic;
        if (part.size() != 4 || !TopicFile::read(folder + part[0], topic).isEmpty()) {
            std::fprintf(stderr, "make_journal: %s\n", qPrintable(answer));
            return 2;
        }
        const int record = part[1].toInt();
        testing::FakeJournalClock clock(morning.addDays(-part[3].toInt()).toMSecsSinceEpoch(),
                                        morning.offsetFromUtc() / 60);
        StudyJournal journal(folder);
        journal.setClock(&clock);
        journal.beginSession(StudyKind::Session, part[0]);
        journal.recordAnswer(record, questionIdentity(topic.record(record - 1).toByteArray()),
                             part[2] == QLatin1String("right") ? ChosenAnswer::Right
                                                               : ChosenAnswer::FirstWrong,
                             1, 3000);
        journal.endSession(SessionEnd::Finished);
        journal.close();
    }
    return 0;
}
