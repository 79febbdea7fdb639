#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace trasvelo::banks {

// The most problems a reader keeps word for word. A file of a few MB may have a problem on
// every line, and only the first few dozen are ever shown; the rest are only counted, so
// that reading a bad file takes no more memory than reading a good one.
constexpr int MostProblemsKept = 1000;

// Appends `problem` to `list` while it holds fewer than MostProblemsKept; counts it in
// `notKept` otherwise.
template <typename Problem>
void keepProblem(QList<Problem>& list, int& notKept, Problem&& problem) {
    if (list.size() < MostProblemsKept)
        list.append(std::forward<Problem>(problem));
    else
        ++notKept;
}

// The most problems listed word for word; the rest are counted.
constexpr int ProblemsListed = 50;

// The lines that list problems, each after its place ("banco.gift, línea 3: …"): the first
// ProblemsListed, then how many more ("… y 12 problemas más"), counting the `notKept` ones a
// reader only counted.
QStringList problemLines(const QList<std::pair<QString, QString>>& problems, int notKept = 0);

// One thing an import or an export says, in the order it says it. The command line writes a
// Notice after its own name on the standard error, a Line as it stands there, the Problems
// each after its place (the first few, then how many more), and a Done on the standard
// output; a window shows them as it sees fit, in the same words.
struct Note {
    enum Kind {
        Notice,   // what was chosen or is missing: "banco.gift: no es UTF-8 y se lee como…"
        Line,     // a line of its own, its place first: "banco.gift, línea 3: se omite…"
        Problems, // what keeps the file from being written
        Done,     // what was written: "Historia.pre: 3 preguntas importadas; tiene 10…"
    };
    Kind kind = Notice;
    QString text;                                // Notice, Line, Done
    QList<std::pair<QString, QString>> problems; // Problems: each place, and what is wrong there
    int problemsNotKept = 0;                     // Problems: beyond those, only counted

    static Note notice(const QString& text) { return {Notice, text, {}, 0}; }
    static Note line(const QString& text) { return {Line, text, {}, 0}; }
    static Note done(const QString& text) { return {Done, text, {}, 0}; }
    static Note listed(const QList<std::pair<QString, QString>>& problems, int notKept = 0) {
        return {Problems, {}, problems, notKept};
    }
};

} // namespace trasvelo::banks
