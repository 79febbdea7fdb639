# The program's help, built from the HTML pages of src/help/ayuda with Qt Help into
#   trasvela.qch   the compressed help file
#   trasvela.qhc   the help collection that Qt Assistant opens (its look, and the help file)
# in the program folder. Both are replaced at every build where they changed: they are the
# program's, never the user's. The desktop's icons are rendered in data/icons.cmake.
set(TRASVELO_HELP_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/ayuda)
set(TRASVELO_HELP_BUILD_DIR ${CMAKE_BINARY_DIR}/help)
file(GLOB TRASVELO_HELP_SOURCES CONFIGURE_DEPENDS ${TRASVELO_HELP_SOURCE_DIR}/*)

add_custom_command(
  OUTPUT ${TRASVELO_HELP_BUILD_DIR}/trasvela.qch ${TRASVELO_HELP_BUILD_DIR}/trasvela.qhc
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TRASVELO_HELP_BUILD_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TRASVELO_HELP_SOURCE_DIR} ${TRASVELO_HELP_BUILD_DIR}
  COMMAND ${TRASVELO_MAKE_FILES} icon 32 ${TRASVELO_HELP_BUILD_DIR}/trasvelo.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:Qt6::qhelpgenerator> ${TRASVELO_HELP_BUILD_DIR}/trasvela.qhcp
          -o ${TRASVELO_HELP_BUILD_DIR}/trasvela.qhc
  DEPENDS ${TRASVELO_HELP_SOURCES} trasvelo_make_files
  COMMENT "Building the help with qhelpgenerator"
  VERBATIM)

add_custom_command(
  OUTPUT ${TRASVELO_PROGRAM_DIR}/trasvela.qch ${TRASVELO_PROGRAM_DIR}/trasvela.qhc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TRASVELO_PROGRAM_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${TRASVELO_HELP_BUILD_DIR}/trasvela.qch
          ${TRASVELO_HELP_BUILD_DIR}/trasvela.qhc ${TRASVELO_PROGRAM_DIR}
  DEPENDS ${TRASVELO_HELP_BUILD_DIR}/trasvela.qch ${TRASVELO_HELP_BUILD_DIR}/trasvela.qhc
  COMMENT "Help into the program folder"
  VERBATIM)

add_custom_target(trasvelo_help ALL
  DEPENDS ${TRASVELO_PROGRAM_DIR}/trasvela.qch ${TRASVELO_PROGRAM_DIR}/trasvela.qhc)
add_dependencies(trasvelo trasvelo_help)
