#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace trasvelo {

// A topic file from outside the program folder, added to the user's topics: what opening
// a topic file with the program (a double click in the file manager, `trasvelo
// ARCHIVO.pre`) does. The file is checked as a topic first:
//  - its name ends in ".pre" (any letter case) and it is an ordinary file;
//  - its length is a whole number of 2400-byte records, at least one and at most 32767;
//  - its name without ".pre" is a topic name the program accepts as it stands, or can be
//    made one (authoring/topic_names.h: accents dropped, numbers in words...), which it then
//    takes.
// It is then copied under that name and ".pre" into the folder, as a new file that gets
// its name only once it is whole and flushed (platform/pending_file.h), never over a topic
// of the same name (letter case ignored): a topic already there is never replaced, and
// nothing is copied.
struct TopicArrival {
    enum Outcome {
        Added,        // copied under its own name
        Renamed,      // copied under the topic name made from its own
        AlreadyThere, // the file named is that topic of the folder itself
        NameTaken,    // another topic of that name is there: nothing copied
        NotATopic,    // nothing copied; `reason` says why
        Failed,       // the copy failed; `reason` says why, nothing left behind
    };
    Outcome outcome = NotATopic;
    QString source;    // the file as named
    QString topicName; // its topic name in the folder; of the topic there when the name is taken
    QString reason;    // why it is no topic, or why the copy failed, in Spanish

    bool added() const { return outcome == Added || outcome == Renamed; }
};

// Checks `source` and copies it into `folder` (with or without its final separator). The
// file is opened once, without waiting (a pipe or a device is refused at once), and only
// that open file is checked and copied, exactly the length checked; one that changed while
// it was copied (still being written or downloaded) is refused, nothing placed. A name
// that holds bytes that are not UTF-8 (platform/native_names.h) is taken as it is.
// `betweenCheckAndCopy`, when given, runs after the check and before the copy (tests
// change the file there).
TopicArrival addTopicFile(const QString& source, const QString& folder,
                          const std::function<void()>& betweenCheckAndCopy = {});

// A file name as the user is shown it: each byte that is not UTF-8 read as the
// Windows-1252 character it is there (a name written on Windows: "Caf\xe9" is "Café").
QString readableName(const QString& name);

// What the user is told, one line per file joined by carriage returns; "" when there is
// nothing to tell. The notice says what was added (and what was there already); the
// problems say what was not added, and why.
QString arrivalNotice(const QList<TopicArrival>& arrivals);
QString arrivalProblems(const QList<TopicArrival>& arrivals);

} // namespace trasvelo
