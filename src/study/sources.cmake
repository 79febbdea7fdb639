# The study library (trasvelo_study): the mathematics of the student's memory, without Qt's
# widgets, the journal or the command line: FSRS fitted to the student's answers, its
# evaluation, and synthetic students for tests and benchmarks. It uses the scheduler's
# formulas (companion/fsrs, library trasvelo_fsrs) until they move here.
list(APPEND TRASVELO_STUDY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/study_answers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsrs_memory_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameter_bounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/initial_stability.cpp
  ${CMAKE_CURRENT_LIST_DIR}/training_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chunk_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsrs_optimizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsrs_evaluation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/synthetic_student.cpp
)
