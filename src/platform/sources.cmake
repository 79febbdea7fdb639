list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/file_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_file_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_file_maintenance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/removable_drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_folders.cpp
)
list(APPEND TRASVELO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qt_prompter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_sound_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_printer.cpp
)
