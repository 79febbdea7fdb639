# The study window, trasvelo-estudio (library trasvelo_study_app, and its main): a program of its
# own, on the study window's widgets, the bank library, the study library and the journal.
list(APPEND TRASVELO_STUDY_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/desk_words.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real_desk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_outlook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sitting_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/today_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mock_exam_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/study_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/study_command_line.cpp
)
set(TRASVELO_STUDY_APP_MAIN ${CMAKE_CURRENT_LIST_DIR}/main_estudio.cpp)
