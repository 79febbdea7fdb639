#pragma once

#include "banks/problem_list.h"
#include "banks/question_bank.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace trasvelo::banks {

// An import of a CSV file or a question bank into a topic: planned first, every question
// checked and everything it says said, with nothing written; then written, as a new topic
// (or one per category), or added to the topic of that name. The words are those of
// trasvelo-temario importar, whose options they name.

struct ImportRequest {
    QString input;    // the file, as the notes name it
    QByteArray bytes; // its bytes
    BankFormat format = BankFormat::Csv;
    char separator = 0;  // CSV: ',' ';' or '\t' as named, or 0 to find it
    BankOptions options; // GIFT, Aiken and Moodle XML
    QString name;        // the topic's, by the rule of a topic's name; "" for none
    bool adding = false; // to the topic of that name when it exists
    QString folder;      // of the topics, ending in the separator
};

// A topic an import writes.
struct NewTopic {
    QString name; // by the rule of a topic's name
    QByteArray records;
    int count = 0;
    // The teacher's explanation of each record, in their order ("" for none), which the
    // writing keeps beside the topics (explanations/explanation_store.h); empty when no
    // question has one.
    QStringList explanations;
};

struct ImportPlan {
    QList<Note> notes;      // what the reading says, in order
    QList<NewTopic> topics; // what is written; none when the import is refused
    bool refused() const { return topics.isEmpty(); }
};

// Reads the file as its format and plans the topics it gives. A CSV file gives one topic;
// a bank gives one, or with options.byCategory a new one per category, named by the
// category's last part (madeTopicName), none of which may exist in the folder.
ImportPlan planImport(const ImportRequest& request);

// Writes the planned topics into the folder, each a new file written whole, or the records
// added in place to the topic of that name (with `adding`, up to MaxPreguntas in all); when
// one of several new topics cannot be written, those already written are removed again.
// Their questions' explanations are kept first, in the folder's file of explanations: when
// they cannot be, nothing is written; when a topic then cannot be, its explanations stay,
// harmless, for the same questions to find when they come. What it says is added to `notes`;
// false when no topic was written.
bool writeImport(const ImportRequest& request, const ImportPlan& plan, QList<Note>& notes);

// The topic name an import takes from a name typed, by the rule of a topic's name: that name,
// or for one the rule refuses only for its accents the name without them, with `notice` saying
// so; "" with `problem` saying why when the rule refuses it. In importar's words.
QString importTopicName(const QString& typed, QString* notice, QString* problem);

// Why an import without adding does not write the topic `name` of `folder`: it exists, and is
// never replaced. "" when there is none of that name (letter case ignored).
QString existingTopicRefusal(const QString& folder, const QString& name);

} // namespace trasvelo::banks
