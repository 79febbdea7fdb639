list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_guard.cpp
)
list(APPEND TRASVELO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wiring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_texts.cpp
)
