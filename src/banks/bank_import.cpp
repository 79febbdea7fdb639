/*
 * Brings the questions of a file into topic files in two steps. planImport reads the bytes and
 * returns topics and notes without writing anything; when it finds a problem, it returns no
 * topics. writeImport then carries the plan out, into one topic, new or extended, or into a new
 * topic for each category. Explanations are stored before the topics, so a failure to keep them
 * ends the import with no topic touched. Both steps need the same request, since writeImport takes
 * the folder and the options from it again.
 */
#include "banks/bank_import.h"

#include "banks/bank_format.h"
#include "banks/csv_questions.h"
#include "explanations/explanation_store.h"
#include "platform/posix_file_system.h"
#include "platform/safe_write.h"
#include "topics/field_text.h"
#include "topics/topic_file.h"
#include "topics/topic_list.h"
#include "topics/topic_names.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace trasvelo::banks {
namespace {

using Problems = QList<std::pair<QString, QString>>;

const QString NothingWritten = QStringLiteral("no se ha escrito nada");

QString separatorName(char separator) {
    // A tab would not be visible in a message, so it goes by the word that --separador takes.
    return separator == '\t' ? QStringLiteral("tab") : QString(QLatin1Char(separator));
}

// What was made of the first row that is not blank: the header, or the first question.
QString firstRowNotice(const QString& input, const CsvQuestions& questions) {
    const QString start =
        QStringLiteral("%1: separador «%2»; ").arg(input, separatorName(questions.separator));
    // The values go into the literal alone, not into start, and the cell goes in last, so a "%1"
    // in the input's name or in a cell is shown as it stands.
    if (!questions.header)
        return start + QStringLiteral("sin cabecera: la línea %1 ya es la primera pregunta: %2")
                           .arg(questions.firstRowLine)
                           .arg(quoted(questions.firstRow.value(0)));
    QStringList cells;
    for (const QString& cell : questions.firstRow)
        cells.append(quoted(cell));
    return start + QStringLiteral("la línea %1 es la cabecera y no se importa: %2")
                       .arg(questions.firstRowLine)
                       .arg(cells.join(QStringLiteral(", ")));
}

// "Historia.pre: 3 preguntas importadas; tiene 10 preguntas".
QString importedLine(const QString& written, int count, int total) {
    return QStringLiteral("%1: %2 %3; tiene %4")
        .arg(written, questionCount(count),
             count == 1 ? QStringLiteral("importada") : QStringLiteral("importadas"),
             questionCount(total));
}

QString existingRefusalOf(const QString& stored) {
    // Shared by writeOneTopic and existingTopicRefusal, so the check made beforehand and the one
    // made when writing give the same words.
    return QStringLiteral("ya existe el temario %1 y no se reemplaza; --añadir pone las "
                          "preguntas a continuación de las suyas")
        .arg(stored);
}

ImportPlan planCsv(const ImportRequest& request) {
    // The checks below run in order: separator, bad rows, no questions, no name. Each returns with
    // plan.topics still empty, and only the append at the end fills it.
    ImportPlan plan;
    QList<Note>& notes = plan.notes;
    const QString& input = request.input;
    const CsvQuestions questions = readQuestionsCsv(request.bytes, request.separator);
    // A row such as "a;b,c;d,e;f,g" has 4 fields either way: "a;b", "c;d", "e;f", "g" with commas,
    // or "a", "b,c", "d,e", "f,g" with semicolons. The rows would mean different questions, so the
    // user has to choose, and nothing about the first row is said yet.
    if (questions.choice == SeparatorChoice::Ambiguous) {
        notes << Note::notice(QStringLiteral("%1: cada fila tiene 4 campos tanto con «,» como "
                                             "con «;»; indique el separador con --separador «,» "
                                             "o --separador «;»")
                                  .arg(input))
              << Note::notice(NothingWritten);
        return plan;
    }
    if (questions.encoding == TextEncoding::Windows1252)
        notes << Note::notice(QStringLiteral("%1: %2").arg(input, windows1252Notice()));
    // Left out when the separator is unclear, because the cells of the row depend on it, and when
    // there is no line number to name.
    if (questions.choice != SeparatorChoice::Unclear && questions.firstRowLine > 0)
        notes << Note::notice(firstRowNotice(input, questions));
    if (!questions.problems.isEmpty()) {
        Problems problems;
        // A problem whose column is not above 0 is placed by its line alone.
        for (const CsvProblem& p : questions.problems)
            problems.append(
                {p.column > 0 ? QStringLiteral("%1, línea %2, columna %3")
                                    .arg(input, QString::number(p.line), QString::number(p.column))
                              : QStringLiteral("%1, línea %2").arg(input, QString::number(p.line)),
                 p.text});
        notes << Note::listed(problems, questions.problemsNotKept);
        if (questions.choice == SeparatorChoice::Unclear)
            notes << Note::notice(QStringLiteral("%1: ni con «,» ni con «;» tiene cada fila 4 "
                                                 "campos; arriba, las filas leídas con «%2»; "
                                                 "indique el separador con --separador («,», "
                                                 "«;» o «tab»)")
                                      .arg(input, separatorName(questions.separator)));
        notes << Note::notice(NothingWritten);
        return plan;
    }
    // Comes after the problems, so a file whose rows are all bad is told what is wrong with them
    // and not that it has no questions.
    if (questions.count == 0) {
        notes << Note::notice(
            QStringLiteral("%1 no tiene preguntas; no se ha escrito nada").arg(input));
        return plan;
    }
    if (request.name.isEmpty()) {
        notes << Note::notice(QStringLiteral("%1 no tiene categorías: falta el NOMBRE del "
                                             "temario; no se ha escrito nada")
                                  .arg(input));
        return plan;
    }
    plan.topics.append({request.name, questions.records, questions.count, questions.explanations});
    return plan;
}

// How a report names where a topic's questions come from.
QString partOrigin(const TopicPart& part) {
    return part.category.isEmpty()
               ? QStringLiteral("las preguntas sin categoría")
               : QStringLiteral("la categoría %1").arg(quoted(part.category, 60));
}

ImportPlan planBank(const ImportRequest& request, const Bank& bank) {
    // Problems come in two rounds. Those of the reader end the plan before assembleTopics is run;
    // those of the assembly, the topic names and the files already in the folder are gathered, so
    // that one run shows them together.
    ImportPlan plan;
    QList<Note>& notes = plan.notes;
    const QString& input = request.input;
    const BankOptions& options = request.options;
    auto at = [&input](int line) {
        return QStringLiteral("%1, línea %2").arg(input, QString::number(line));
    };
    if (bank.encoding == TextEncoding::Windows1252)
        notes << Note::notice(QStringLiteral("%1: %2").arg(input, windows1252Notice()));
    Problems problems;
    for (const LineNote& p : bank.problems)
        problems.append({at(p.line), p.text});
    if (!problems.isEmpty()) {
        notes << Note::listed(problems, bank.problemsNotKept) << Note::notice(NothingWritten);
        return plan;
    }
    // Just a remark: the import goes on, with the categories ignored.
    if (!options.byCategory && !bank.categories.isEmpty()) {
        QStringList paths;
        for (const BankCategory& c : bank.categories) {
            const QString shown = quoted(c.path, 60);
            // Compared in the form shown, so paths that read the same in the message are named
            // once.
            if (!paths.contains(shown))
                paths.append(shown);
        }
        notes << Note::notice(QStringLiteral("%1: sin --por-categoria sus categorías no cuentan "
                                             "y todas las preguntas van al mismo temario: %2")
                                  .arg(input, paths.join(QStringLiteral(", "))));
    }
    const BankImport im = assembleTopics(bank, options);
    for (const LineNote& n : im.notices)
        notes << Note::line(QStringLiteral("%1: %2").arg(at(n.line), n.text));
    // The list is empty at this point, since the first round returned if it held anything, so it
    // is used again for the second.
    for (const LineNote& p : im.problems)
        problems.append({at(p.line), p.text});

    QList<NewTopic> topics;
    PosixFileSystem files;
    QHash<QString, QString> originOf; // topic file name, case folded, to where it comes from
    for (const TopicPart& part : im.topics) {
        // The name given in the request is the starting value; a part with a category replaces it
        // below, so it serves the questions without one.
        NewTopic topic{request.name, part.records, part.count, part.explanations};
        // A part without a category has no category line to point at, so its messages point at its
        // first question.
        const int line = part.category.isEmpty() ? part.firstLine : part.line;
        if (!part.category.isEmpty()) {
            // The name made of the category's last part: letters without accents, numbers
            // in words, other signs spaces, cut at a word (topics/topic_names).
            const QString last = categoryLastPart(part.category);
            topic.name = madeTopicName(last);
            // As in the other refusals of this loop, the part is skipped but the loop goes on, to
            // find the problems of the rest; the plan is refused after it.
            if (topic.name.isEmpty()) {
                problems.append({at(line), QStringLiteral("la categoría %1 no da nombre de "
                                                          "temario: a %2 no le queda ninguna "
                                                          "letra")
                                               .arg(quoted(part.category, 60), quoted(last, 60))});
                continue;
            }
            if (topic.name != last)
                notes << Note::line(QStringLiteral("%1: la categoría %2 da el temario «%3»")
                                        .arg(at(line), quoted(part.category, 60), topic.name));
        } else if (topic.name.isEmpty()) {
            problems.append({at(line), QStringLiteral("las preguntas sin categoría, desde esta, "
                                                      "necesitan el NOMBRE de un temario")});
            continue;
        }
        const QString fileName = topicFileName(topic.name);
        // File names that differ only in capitals, as "Roma.pre" and "ROMA.pre" do, share a key,
        // so the second part is reported as a clash and does not become a second topic.
        const QString key = fileName.toCaseFolded();
        if (originOf.contains(key)) {
            problems.append({at(line), QStringLiteral("%1 daría el mismo temario, %2, que %3")
                                           .arg(partOrigin(part), fileName, originOf.value(key))});
            continue;
        }
        originOf.insert(key, partOrigin(part));
        // Without byCategory an existing topic is no problem yet: writeOneTopic extends it or
        // refuses it, depending on request.adding.
        if (options.byCategory) {
            if (const QString stored = storedName(files, request.folder, fileName);
                !stored.isEmpty())
                problems.append({at(line), QStringLiteral("ya existe el temario %1 y no se "
                                                          "reemplaza (--por-categoria solo crea "
                                                          "temarios nuevos)")
                                               .arg(stored)});
        }
        // Appended even when the topic exists already: the problem just noted makes the plan
        // return before these topics are handed over.
        topics.append(topic);
    }
    if (!problems.isEmpty()) {
        notes << Note::listed(problems, im.problemsNotKept) << Note::notice(NothingWritten);
        return plan;
    }
    // No problems and no topics: the bank gave nothing to import, which is said as such.
    if (topics.isEmpty()) {
        notes << Note::notice(
            QStringLiteral("%1 no tiene preguntas que importar; no se ha escrito nada").arg(input));
        return plan;
    }
    if (const QString dropped = im.dropped.summary(); !dropped.isEmpty())
        notes << Note::notice(
            QStringLiteral("%1: un temario no tiene sitio para esto, que se deja: %2")
                .arg(input, dropped));
    // Set only after the last check, so a return above leaves writeImport nothing to write.
    plan.topics = topics;
    return plan;
}

// Keeps the explanations of the topics' questions in the folder's file of explanations. False
// after saying why when they cannot be kept. `kept` gets what is said once the topics are
// written: nothing when no question has an explanation.
bool keepExplanations(const QString& folder, const QList<NewTopic>& topics, QList<Note>& notes,
                      QList<Note>& kept) {
    QList<explanations::Explanation> all;
    for (const NewTopic& topic : topics) {
        // Goes by the explanations and not by topic.count, so a topic without any is passed over.
        // Entry i belongs to record i: explanation 2 goes with the RecordLength bytes that start
        // at 2 * RecordLength, and the records must reach that far.
        for (qsizetype i = 0; i < topic.explanations.size(); ++i) {
            // explanationOf gets the bytes of the question's record, as ofRecord does in the
            // export, and not its place in a topic. That is why explanations can be stored before
            // the topic is written, when the place is not yet settled.
            if (!topic.explanations.at(i).isEmpty())
                all.append(explanations::explanationOf(
                    QByteArrayView(topic.records)
                        .sliced(i * RegPre::RecordLength, RegPre::RecordLength),
                    topic.explanations.at(i)));
        }
    }
    // Nothing to keep counts as success, and the store is not touched.
    if (all.isEmpty())
        return true;
    const explanations::StoreChange change =
        explanations::storeExplanations(folder, all, explanations::Waiter::Companion);
    if (!change.error.isEmpty()) {
        notes << Note::notice(QStringLiteral("no se pueden guardar las explicaciones en %1: %2")
                                  .arg(explanations::storePath(folder), change.error))
              << Note::notice(NothingWritten);
        return false;
    }
    QString line =
        QStringLiteral("%1: %2 %3")
            .arg(explanations::FileName,
                 all.size() == 1 ? QStringLiteral("1 explicación")
                                 : QStringLiteral("%1 explicaciones").arg(all.size()),
                 all.size() == 1 ? QStringLiteral("guardada") : QStringLiteral("guardadas"));
    if (change.replaced > 0)
        line += change.replaced == 1
                    ? QStringLiteral("; 1 sustituye a la que tenía su pregunta")
                    : QStringLiteral("; %1 sustituyen a las que tenían sus preguntas")
                          .arg(change.replaced);
    // Goes to kept and not to notes, so the caller can put it after the lines about the topics,
    // and leave it out if writing them fails.
    kept << Note::done(line);
    return true;
}

// Writes the questions into the one topic of `folder`: a new file, or with `adding` the old
// one extended.
bool writeOneTopic(const ImportRequest& request, const NewTopic& topic, QList<Note>& notes) {
    PosixFileSystem files;
    const QString& folder = request.folder;
    const QString fileName = topicFileName(topic.name);
    // The name the topic already has in the folder, or an empty string when it has none. An
    // existing topic keeps its own spelling, both for the writing and in the messages.
    const QString stored = storedName(files, folder, fileName);
    const QString written = stored.isEmpty() ? fileName : stored;
    // The lower step depends on the request and not on the folder: with adding, the limit is
    // MaxPreguntas even when the topic does not exist yet and a new file is made.
    const int limit = request.adding ? MaxPreguntas : MaxQuestionsInFile;
    int before = 0;
    QString error;
    QList<Note> kept;
    if (stored.isEmpty()) {
        // Tested before keepExplanations, so an import that does not fit leaves the store as it
        // was.
        if (topic.count > limit) {
            notes << Note::notice(
                QStringLiteral("%1 tiene %2 y con --añadir caben %3; no se ha escrito nada")
                    .arg(request.input, questionCount(topic.count), QString::number(limit)));
            return false;
        }
        if (!keepExplanations(folder, {topic}, notes, kept))
            return false;
        // Folder and name are joined as they are, so the folder must end in a slash.
        error = writeNewFile(folder + fileName, topic.records);
    } else if (!request.adding) {
        notes << Note::notice(existingRefusalOf(stored));
        return false;
    } else {
        // Returns false so that both counts below can end with "return noRoom(...)". If the limit
        // were 500, a topic of 498 would take 2 more questions, but 3 would make 501 and be
        // refused.
        auto noRoom = [&](qint64 records) {
            // A file can hold more whole records than the program works with; the figure shown is
            // capped, while the test for room uses the real number.
            before = int(qMin<qint64>(records, MaxQuestionsInFile));
            notes << Note::notice(
                QStringLiteral("%1 tiene %2; con %3 más pasaría de %4; no se ha escrito nada")
                    .arg(stored, questionCount(before), QString::number(topic.count),
                         QString::number(limit)));
            return false;
        };
        // Counted once before the explanations are kept, so that a topic that is full keeps
        // nothing of the import; and again under the lock, below.
        if (const qint64 records = TopicFile::wholeRecordsIn(QFileInfo(folder + stored).size());
            records + topic.count > limit)
            return noRoom(records);
        if (!keepExplanations(folder, {topic}, notes, kept))
            return false;
        // In place, after the last whole record (over a stray tail), as the program saves a
        // question, and counted under the lock that the program's saves take too: a question
        // the main window saves meanwhile, or another import, is never lost.
        const Appended appended = appendTopicRecords(folder + stored, topic.records, limit);
        // The topic may have grown since the first count, so the answer given under the lock is
        // the one that decides.
        if (appended.noRoom)
            return noRoom(appended.before);
        // The count from under the lock, so the total in the last message includes what another
        // save added in the meantime.
        before = int(qMin<qint64>(appended.before, MaxQuestionsInFile));
        error = appended.error;
    }
    // Both ways of writing, the new file and the extended one, leave their error here; empty means
    // success.
    if (!error.isEmpty()) {
        notes << Note::notice(QStringLiteral("no se ha escrito %1: %2").arg(written, error));
        return false;
    }
    // before is 0 for a new file: 3 questions give a total of 3, and added to a topic of 7 they
    // give 10.
    notes << Note::done(importedLine(written, topic.count, before + topic.count)) << kept;
    return true;
}

// Writes one new topic per category; none may exist. When one cannot be written, those
// already made are removed again.
bool writeNewTopics(const QString& folder, const QList<NewTopic>& topics, QList<Note>& notes) {
    // Names of the files this call has written, which are the ones to take away if a later one
    // fails.
    QStringList made;
    // Held back until every topic is written, so that notes does not call a topic imported that is
    // then removed.
    QList<Note> lines;
    QList<Note> kept;
    if (!keepExplanations(folder, topics, notes, kept))
        return false;
    for (const NewTopic& topic : topics) {
        const QString fileName = topicFileName(topic.name);
        if (const QString error = writeNewFile(folder + fileName, topic.records);
            !error.isEmpty()) {
            // With topics A, B and C and a failure at C, A and B are removed and named in the
            // notes. If A fails, the list is empty and just the error and the closing line are
            // given.
            for (const QString& m : made)
                QFile::remove(folder + m);
            notes << Note::notice(QStringLiteral("no se ha escrito %1: %2").arg(fileName, error));
            if (!made.isEmpty())
                notes << Note::notice(QStringLiteral("se han quitado los temarios ya escritos: %1")
                                          .arg(made.join(QStringLiteral(", "))));
            notes << Note::notice(NothingWritten);
            return false;
        }
        made.append(fileName);
        lines << Note::done(importedLine(fileName, topic.count, topic.count));
    }
    notes << lines << kept;
    return true;
}

} // namespace

ImportPlan planImport(const ImportRequest& request) {
    const FormatEntry& format = formatEntry(request.format);
    // CSV is the entry without a reader, so a null read leads to planCsv, which also uses the
    // separator of the request.
    return format.read ? planBank(request, format.read(request.bytes)) : planCsv(request);
}

bool writeImport(const ImportRequest& request, const ImportPlan& plan, QList<Note>& notes) {
    // Must come before plan.topics.first(), which needs a list that is not empty.
    if (plan.refused())
        return false;
    // Without byCategory the questions go to a single topic, so the first one of the plan is the
    // whole import.
    if (!request.options.byCategory)
        return writeOneTopic(request, plan.topics.first(), notes);
    return writeNewTopics(request.folder, plan.topics, notes);
}

QString importTopicName(const QString& typed, QString* notice, QString* problem) {
    // notice and problem may each be null, and are left as they were when there is nothing to say,
    // so the caller should start with empty strings. An empty result means the name is not valid,
    // whether or not problem was passed.
    bool accentsDropped = false;
    const QString name = typedTopicName(typed, &accentsDropped);
    if (accentsDropped && notice)
        *notice = QStringLiteral("el nombre «%1» lleva acentos, que un nombre de temario no "
                                 "tiene: el temario es «%2»")
                      .arg(typed, name);
    if (name.isEmpty() && problem)
        *problem = QStringLiteral("nombre de temario no válido: «%1»; se admiten de 1 a %2 letras "
                                  "(A-Z, a-z, ñ, Ñ) y espacios, sin «.pre»")
                       .arg(typed, QString::number(MaxNombreTemario));
    return name;
}

QString existingTopicRefusal(const QString& folder, const QString& name) {
    // An empty result means the name is free at this moment; writeOneTopic looks again when it
    // writes.
    PosixFileSystem files;
    const QString stored = storedName(files, folder, topicFileName(name));
    return stored.isEmpty() ? QString() : existingRefusalOf(stored);
}

} // namespace trasvelo::banks
