list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/file_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pending_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/write_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/safe_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_file_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posix_file_maintenance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/removable_drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_services.cpp
)
list(APPEND TRASVELO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qt_prompter.cpp
)
# The real sound player and printer: each a library of its own (trasvelo_sound,
# trasvelo_printing) that its plugin, and the tests, link.
list(APPEND TRASVELO_SOUND_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sound_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulse_sound_player.cpp
)
list(APPEND TRASVELO_PRINTING_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qt_printer.cpp
)
set(TRASVELO_SOUND_PLUGIN_SOURCE ${CMAKE_CURRENT_LIST_DIR}/sound_plugin.cpp)
set(TRASVELO_PRINTING_PLUGIN_SOURCE ${CMAKE_CURRENT_LIST_DIR}/printing_plugin.cpp)
# The plugin folder of an installed program, as the install rules lay it out.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/program_folders.cpp PROPERTIES
  COMPILE_DEFINITIONS "TRASVELO_INSTALLED_PLUGINS=\"${TRASVELO_INSTALLED_PLUGINS}\"")
