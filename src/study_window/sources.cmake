# The study window's widgets (library trasvelo_study_window, on Qt Widgets): a program's part,
# which nothing below the programs includes.
list(APPEND TRASVELO_STUDY_WINDOW_SOURCES
  # The mock exam's sitting on screen.
  ${CMAKE_CURRENT_LIST_DIR}/sitting_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_reader_notice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/question_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_sitting_view.cpp
)
