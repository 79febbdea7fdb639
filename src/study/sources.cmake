# The study library (trasvelo_study): the study's reckoning, without widgets or the command
# line. The scheduler FSRS and a question's schedule, today's review from the journal, the
# study report's figures with its text and its page, mock exams and their scores; and the fit
# of FSRS to a student's answers with its evaluation and synthetic students.
list(APPEND TRASVELO_STUDY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/calendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsrs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/review_schedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/review_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/review_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/own_topics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_exam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_score.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_scores.cpp
  ${CMAKE_CURRENT_LIST_DIR}/study_figures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/study_report_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/study_report_html.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_report_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/score_forecast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/syllabus_forecast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/study_answers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsrs_memory_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameter_bounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/initial_stability.cpp
  ${CMAKE_CURRENT_LIST_DIR}/training_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chunk_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsrs_optimizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsrs_evaluation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/synthetic_student.cpp
  ${CMAKE_CURRENT_LIST_DIR}/queue_simulation.cpp
  # The fit of the student's own journal, and the parameters the schedule uses now.
  ${CMAKE_CURRENT_LIST_DIR}/student_fit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/student_parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fit_report_text.cpp
  # A mock exam sat as the real one: its paper, and the sitting with its clock and correction.
  ${CMAKE_CURRENT_LIST_DIR}/exam_paper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_sitting.cpp
  # The study window's sittings in the journal, and what they count for.
  ${CMAKE_CURRENT_LIST_DIR}/sitting_journal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/review_topics.cpp
)
