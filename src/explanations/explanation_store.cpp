#include "explanations/explanation_store.h"

#include "explanations/explanation_text.h"
#include "platform/safe_write.h"
#include "platform/write_lock.h"
#include "topics/cp1252.h"
#include "topics/regpre.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <functional>

namespace trasvelo::explanations {
namespace {

const QString Format = QStringLiteral("explicaciones de Trasvelo");
constexpr int Version = 1;

// A line of the file, without its line end: an explanation, or anything else (the heading,
// a blank line, a line that cannot be read), which is kept as it is.
struct Line {
    QByteArray raw;
    QuestionIdentity question = 0; // 0: no explanation
    QString text;
};

// The file as lines, or why it is not to be read or changed.
struct StoreFile {
    QList<Line> lines;
    bool headed = false; // its first line that is not blank is the heading
    QString problem;
    QStringList unreadLines;
};

// A string as JSON writes it, in its quotes: its characters as they are, but the quote, the
// backslash and the control characters, escaped.
QByteArray jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2); // ["…"]
}

QByteArray heading() {
    return "{\"formato\":" + jsonString(Format) + ",\"version\":" + QByteArray::number(Version) +
           '}';
}

// The line of an explanation, its identity first, as a reader of the file looks for it.
QByteArray lineOf(const Explanation& e) {
    return "{\"identidad\":\"" + QByteArray::number(e.question) +
           "\",\"pregunta\":" + jsonString(e.questionText) +
           ",\"correcta\":" + jsonString(e.rightAnswer) + ",\"explicacion\":" + jsonString(e.text) +
           '}';
}

bool isBlank(QByteArrayView line) {
    return line.trimmed().isEmpty();
}

StoreFile parse(const QByteArray& bytes) {
    StoreFile file;
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; // an editor's byte-order mark
    for (int number = 1; start < bytes.size(); ++number) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        Line line;
        line.raw = bytes.mid(start, end - start);
        if (line.raw.endsWith('\r'))
            line.raw.chop(1);
        start = end + 1;
        if (isBlank(line.raw)) {
            file.lines.append(line);
            continue;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.raw, &error);
        const QJsonObject object = document.object();
        if (!file.headed) {
            if (error.error != QJsonParseError::NoError ||
                object.value(QLatin1String("formato")).toString() != Format) {
                file.problem = QStringLiteral("no es un archivo de explicaciones de Trasvelo (su "
                                              "primera línea no lo dice)");
                return file;
            }
            if (object.value(QLatin1String("version")).toInt() > Version) {
                file.problem = QStringLiteral("es de una versión más nueva de Trasvelo");
                return file;
            }
            file.headed = true;
            file.lines.append(line);
            continue;
        }
        bool ok = false;
        const qint64 question = object.value(QLatin1String("identidad")).toString().toLongLong(&ok);
        const QJsonValue text = object.value(QLatin1String("explicacion"));
        if (error.error != QJsonParseError::NoError || !document.isObject() || !ok ||
            question <= 0 || !text.isString()) {
            file.unreadLines.append(QStringLiteral("línea %1: no se entiende (no es la línea de "
                                                   "una explicación), y se deja como está")
                                        .arg(number));
        } else {
            line.question = question;
            line.text = plainExplanation(text.toString());
        }
        file.lines.append(line);
    }
    return file;
}

QByteArray serialised(const StoreFile& file) {
    QByteArray out;
    if (!file.headed)
        out += heading() + '\n';
    for (const Line& line : file.lines)
        out += line.raw + '\n';
    return out;
}

// Each explanation (a blank one skipped) in the place of its question's own (the first line
// of that identity, the later ones gone), or at the end, looked up in an index of the lines
// made once, so that keeping a whole topic's takes time in proportion to the file. What was
// done is counted in `done`; false when every one was there already.
bool putAll(StoreFile& file, const QList<Explanation>& explanations, StoreChange& done) {
    QHash<QuestionIdentity, qsizetype> first;        // the line of each identity
    QHash<QuestionIdentity, QList<qsizetype>> later; // its other lines, should there be any
    QHash<QuestionIdentity, QString> text;           // its text: the last line's
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const Line& line = file.lines.at(i);
        if (line.question == 0)
            continue;
        if (first.contains(line.question))
            later[line.question].append(i);
        else
            first.insert(line.question, i);
        text.insert(line.question, line.text);
    }
    QList<bool> gone(file.lines.size(), false);
    bool changed = false;
    for (const Explanation& e : explanations) {
        const auto at = first.constFind(e.question);
        if (e.text.isEmpty() || (at != first.constEnd() && text.value(e.question) == e.text))
            continue;
        changed = true;
        text.insert(e.question, e.text);
        const Line line{lineOf(e), e.question, e.text};
        if (at == first.constEnd()) {
            first.insert(e.question, file.lines.size());
            file.lines.append(line);
            gone.append(false);
            ++done.added;
            continue;
        }
        file.lines[*at] = line;
        for (qsizetype i : later.take(e.question))
            gone[i] = true;
        ++done.replaced;
    }
    for (qsizetype i = file.lines.size() - 1; i >= 0; --i) {
        if (gone.at(i))
            file.lines.removeAt(i);
    }
    return changed;
}

// Changes the file of `folder` by `edit`, which says whether it changed anything. With
// `mention`, a file whose bytes do not hold it is left as it is without being read through.
StoreChange changeStore(const QString& folder, Waiter waiter,
                        const std::function<bool(StoreFile&, StoreChange&)>& edit,
                        const QByteArray& mention = {}) {
    StoreChange done;
    QString problem;
    const FileChange change = [&](const QByteArray* bytes) -> std::optional<QByteArray> {
        done = StoreChange();
        if (!mention.isEmpty() && (!bytes || !bytes->contains(mention)))
            return std::nullopt;
        StoreFile file = bytes ? parse(*bytes) : StoreFile();
        if (!file.problem.isEmpty()) {
            problem = file.problem;
            return std::nullopt;
        }
        if (!edit(file, done))
            return std::nullopt;
        return serialised(file);
    };
    const int waitMs =
        waiter == Waiter::Program ? writelock::ProgramWaitMs : writelock::CompanionWaitMs;
    const QString error = changeWholeFile(storePath(folder), change, waitMs, &done.written);
    done.error = !problem.isEmpty() ? problem : error;
    if (!done.error.isEmpty())
        done.added = done.replaced = done.removed = 0;
    return done;
}

// Field 0 or 1 of a record, without its fill, its line breaks LF as in an explanation.
QString fieldText(QByteArrayView record, int field) {
    return trimTrailingSpaces(
               cp1252::decode(
                   record.sliced(qsizetype(field) * RegPre::FieldLength, RegPre::FieldLength)
                       .toByteArray()))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QString storePath(const QString& folder) {
    return folder + FileName;
}

StoreReading readExplanations(const QString& folder) {
    StoreReading reading;
    const QString path = storePath(folder);
    if (!QFileInfo::exists(path))
        return reading;
    reading.exists = true;
    QByteArray bytes;
    if (const QString error = readWholeFile(path, bytes); !error.isEmpty()) {
        reading.problem = QStringLiteral("no se puede leer: %1").arg(error);
        return reading;
    }
    const StoreFile file = parse(bytes);
    reading.problem = file.problem;
    reading.unreadLines = file.unreadLines;
    if (file.problem.isEmpty()) {
        for (const Line& line : file.lines) {
            if (line.question != 0)
                reading.explanations.set(line.question, line.text);
        }
    }
    return reading;
}

Explanation explanationOf(QByteArrayView record, const QString& text) {
    return {questionIdentity(record), fieldText(record, 0), fieldText(record, 1), text};
}

StoreChange storeExplanations(const QString& folder, const QList<Explanation>& explanations,
                              Waiter waiter) {
    return changeStore(folder, waiter, [&](StoreFile& file, StoreChange& done) {
        return putAll(file, explanations, done);
    });
}

StoreChange removeExplanation(const QString& folder, QuestionIdentity question, Waiter waiter) {
    return changeStore(folder, waiter, [&](StoreFile& file, StoreChange& done) {
        done.removed =
            int(file.lines.removeIf([&](const Line& line) { return line.question == question; }));
        return done.removed > 0;
    });
}

StoreChange followEdit(const QString& folder, QuestionIdentity before, QByteArrayView after,
                       Waiter waiter) {
    const Explanation edited = explanationOf(after, QString());
    return changeStore(
        folder, waiter,
        [&](StoreFile& file, StoreChange& done) {
            QString text;
            bool newHasOne = false;
            for (const Line& line : file.lines) {
                if (line.question == before)
                    text = line.text;
                newHasOne = newHasOne || line.question == edited.question;
            }
            if (text.isEmpty() || newHasOne)
                return false;
            Explanation followed = edited;
            followed.text = text;
            return putAll(file, {followed}, done);
        },
        QByteArray::number(before)); // an edit of a question without one reads no more
}

} // namespace trasvelo::explanations
