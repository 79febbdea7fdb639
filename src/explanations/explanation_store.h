#pragma once

#include "journal/question_identity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace trasvelo::explanations {

// The teacher's explanations of the questions, in a file of their own in the program folder,
// explicaciones.jsonl, beside the topics and the study journal and apart from both: a
// damaged journal never hides them, and a topic (a file of the main window's format, which
// has no place for them) is never changed for them. Each is kept by its question's identity
// (journal/question_identity.h: the question and its right answer), so a topic renamed, or
// deleted and restored from a backup, finds its explanations again, and a question copied
// into another topic takes its explanation along.
//
// The file is UTF-8 text, one line each (JSON Lines), so that a student can read it, back it
// up and carry it to another computer with the topics:
//
//   {"formato":"explicaciones de Trasvelo","version":1}
//   {"identidad":"4611686018427387904","pregunta":"¿Qué plazo…?","correcta":"Tres
//   meses","explicacion":"Art. 21.3 de la Ley 39/2015."}
//
// "identidad" is the identity as a decimal number (a string: a JSON number loses its last
// digits); "pregunta" and "correcta" are the question's texts when its explanation was kept,
// for whoever reads the file, and are not read back; "explicacion" is the text (its line
// breaks "\n"). A line that cannot be read (one spoiled by hand, say) is said and left as it
// is: every change keeps it, byte for byte. A later line of an identity wins over an earlier.
//
// Every change is a whole new file, written and flushed under a temporary name of the folder
// and renamed over the old one, holding the file's write lock from its reading to the rename
// (platform/safe_write's changeWholeFile): a crash leaves the old file or the new one, and
// two programs changing it at once keep both changes.

// The file's name in the program folder. It does not end in ".pre", so no topic list, backup
// or deletion of the program ever takes it for a topic.
inline const QString FileName = QStringLiteral("explicaciones.jsonl");

// The path of the file in `folder` (a folder ending in its separator).
QString storePath(const QString& folder);

// The explanations the file holds, by identity.
class Explanations {
  public:
    // The explanation of `question`; "" when it has none.
    QString of(QuestionIdentity question) const { return texts_.value(question); }
    // The explanation of the question of a topic's record (at least its first 1200 bytes).
    QString ofRecord(QByteArrayView record) const { return of(questionIdentity(record)); }
    bool has(QuestionIdentity question) const { return texts_.contains(question); }
    qsizetype size() const { return texts_.size(); }
    bool isEmpty() const { return texts_.isEmpty(); }
    // Sets the explanation of `question`; "" takes it away.
    void set(QuestionIdentity question, const QString& text) {
        if (text.isEmpty())
            texts_.remove(question);
        else
            texts_.insert(question, text);
    }

  private:
    QHash<QuestionIdentity, QString> texts_;
};

// What reading the file gives.
struct StoreReading {
    Explanations explanations;
    bool exists = false; // there is a file
    // Why nothing of it could be read, in Spanish ("no es un archivo de explicaciones de
    // Trasvelo", "no se puede leer: …"); "" when it was read, or there is none.
    QString problem;
    // The lines that could not be read, each "línea 7: …"; they are left as they are.
    QStringList unreadLines;
};

// Reads the explanations of the program folder `folder` (ending in its separator). Never
// makes the file. This is the reading side every program uses: a window that shows a
// question's explanation reads them once and asks `explanations.of(identity)`.
StoreReading readExplanations(const QString& folder);

// One explanation to keep: its question's identity and texts, and its text made plain
// (plainExplanation). Made from a topic's record by explanationOf.
struct Explanation {
    QuestionIdentity question = 0;
    QString questionText; // without the field's fill
    QString rightAnswer;
    QString text;
};

// The explanation `text` of the question of a topic's record (at least its first 1200 bytes:
// the question and the right answer, in Windows-1252).
Explanation explanationOf(QByteArrayView record, const QString& text);

// What a change of the file did.
struct StoreChange {
    QString error; // "" when it was done (or there was nothing to do)
    bool written = false;
    int added = 0;    // explanations of questions that had none
    int replaced = 0; // explanations that took the place of another text
    int removed = 0;
};

// How long a change waits for another program that is changing the file: the main window
// waits as for a topic's save, trasvelo-temario longer.
enum class Waiter { Program, Companion };

// Keeps each explanation (a blank one is skipped), in the place of the one its question had.
// Nothing is written when every one is there already.
StoreChange storeExplanations(const QString& folder, const QList<Explanation>& explanations,
                              Waiter waiter);

// Removes the explanation of `question`. Nothing is written when it has none.
StoreChange removeExplanation(const QString& folder, QuestionIdentity question, Waiter waiter);

// Editing changed the question `before` into the question of `after` (a topic's record, at
// least its first 1200 bytes): the explanation of `before` becomes the new question's too,
// unless that one has its own already. The old one stays, for the same question elsewhere (a
// copy in another topic, a backup). Nothing is written, and no file ever made, when `before`
// has no explanation: there is nothing to follow. `added` says whether it followed.
StoreChange followEdit(const QString& folder, QuestionIdentity before, QByteArrayView after,
                       Waiter waiter);

} // namespace trasvelo::explanations
