#pragma once

#include <QList>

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

} // namespace trasvelo::banks
