// Writes the answers of the fixed synthetic students (fixed_students.h) as JSON, for fsrs-rs's
// script (fsrs_rs/make_vectors.mjs) and the tests:
//   study_export_journals > tests/study/fsrs_rs/journals.json
// Each answer is [question, days since the question's previous answer, right (1) or wrong
// (0)], all of a student's answers in the order they were given.
#include "fixed_students.h"

#include <cstdio>

using namespace trasvelo::study;

int main() {
    std::printf(
        "{\"generator\": \"trasvelo study: makeSyntheticStudent, tests/study/fixed_students.h\",\n"
        " \"students\": [\n");
    const std::vector<testing::FixedStudent> students = testing::fixedStudents();
    for (std::size_t s = 0; s < students.size(); ++s) {
        const SyntheticStudent student = makeSyntheticStudent(students[s].profile);
        std::printf("  {\"name\": \"%s\", \"guess\": %.17g,\n   \"trueParameters\": [",
                    students[s].name.c_str(), student.guess);
        for (std::size_t i = 0; i < student.trueParameters.size(); ++i)
            std::printf("%s%.17g", i ? ", " : "", student.trueParameters[i]);
        std::printf("],\n   \"answers\": [\n");
        const std::vector<AnswerPlace> all = inTimeOrder(student.answers, false);
        for (std::size_t k = 0; k < all.size(); ++k) {
            const StudyAnswer& a = student.answers[all[k].question][all[k].index];
            std::printf("    [%zu, %d, %d]%s\n", all[k].question, a.days, a.right ? 1 : 0,
                        k + 1 < all.size() ? "," : "");
        }
        std::printf("   ]}%s\n", s + 1 < students.size() ? "," : "");
    }
    std::printf(" ]}\n");
}
