# The study journal (library trasvelo_journal): Qt Core and Debian's libsqlite3 (loaded on
# first use), no widgets, used by the session activity, editing and the companion.
list(APPEND TRASVELO_JOURNAL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/question_identity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_database.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wal_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_upkeep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/background_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/study_journal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/written_topics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_sittings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_dates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsrs_fits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/journal_check.cpp
)
