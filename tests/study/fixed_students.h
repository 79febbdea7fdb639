#pragma once

// The synthetic students whose answers fsrs-rs fitted (fsrs_rs/journals.json, written by
// study_export_journals; fsrs_rs/make_vectors.mjs). Changing one means making both files again.
#include "study/synthetic_student.h"

#include <string>
#include <vector>

namespace trasvelo::study::testing {

struct FixedStudent {
    std::string name;
    SyntheticStudentProfile profile;
};

// Eight months of a public exam's syllabus, three sessions a week on average, with a pause of
// 40 days in the middle (holidays) after which recall has fallen.
inline SyntheticStudentProfile eightMonths(std::uint64_t seed, double guess) {
    SyntheticStudentProfile p;
    p.seed = seed;
    p.guess = guess;
    p.questions = 1500;
    p.days = 240;
    p.newPerSession = 15;
    p.sessionsPerWeek = 3;
    p.putOff = 0.3;
    p.pauseStart = 120;
    p.pauseDays = 40;
    return p;
}

// A memory weaker than the defaults suppose: first stabilities halved, slower growth after a
// right answer, a steeper forgetting curve.
inline FsrsParameters weakMemory() {
    FsrsParameters w = Fsrs::DefaultParameters;
    for (int i = 0; i < 4; ++i)
        w[i] *= 0.5;
    w[8] -= 0.5;
    w[20] = 0.3;
    return w;
}

inline std::vector<FixedStudent> fixedStudents() {
    std::vector<FixedStudent> students;
    // Parameters drawn around the defaults, guessing among three answers.
    students.push_back({"ana", eightMonths(11, ThreeAnswerGuess)});
    // The weaker memory, guessing among three answers.
    students.push_back({"bruno", eightMonths(12, ThreeAnswerGuess)});
    students.back().profile.parameters = weakMemory();
    // Parameters drawn around the defaults, no guessing at all.
    students.push_back({"carmen", eightMonths(13, 0)});
    return students;
}

} // namespace trasvelo::study::testing
