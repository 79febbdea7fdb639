# The bank library (trasvelo_banks): the question banks a topic is imported from and exported
# to (CSV, GIFT, Aiken, Moodle XML), their texts made plain, and the checks of a topic's bytes;
# on libcsv, libxml2 and libcmark. No journal, no widgets, no command line.
list(APPEND TRASVELO_BANKS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/problem_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csv_questions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/question_bank.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bank_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gift_questions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aiken_questions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moodle_xml_questions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topic_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bank_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bank_export.cpp
)
