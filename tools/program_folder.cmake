# Files that ship in the program folder beside the executable, made at build time by the
# project's own code:
#   Trasvel1.wav         the right-answer sound, a bright chime
#   Trasvel2.wav         the wrong-answer sound, a short low buzz
#   Cultura general.pre  a sample topic, written from tools/shipped/cultura_general.txt
#                        through the program's own topic file routines
#   cuestionario.txt     the questionnaire on the user's experience, opened by the menu
#                        "Cuestionario" in a text editor (UTF-8)
# They are made in ${CMAKE_BINARY_DIR}/shipped and copied into the program folder only
# where no file of that name exists yet, so a file the user has changed is never replaced.

# Cached so that the tests, in a folder of their own, see them too.
set(TRASVELO_TOOLS_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "tools of the build")
set(TRASVELO_SHIPPED_DIR ${CMAKE_BINARY_DIR}/shipped CACHE INTERNAL "shipped files as made")
set(TRASVELO_SAMPLE_TOPIC "Cultura general.pre" CACHE INTERNAL "the sample topic's file name")

add_library(trasvelo_shipping STATIC
  ${TRASVELO_TOOLS_DIR}/topic_source.cpp
  ${TRASVELO_TOOLS_DIR}/waves.cpp
  ${TRASVELO_TOOLS_DIR}/shipping.cpp
)
target_include_directories(trasvelo_shipping PUBLIC ${TRASVELO_TOOLS_DIR})
target_link_libraries(trasvelo_shipping PUBLIC trasvelo_core)

add_executable(trasvelo_make_files ${TRASVELO_TOOLS_DIR}/make_files.cpp)
target_link_libraries(trasvelo_make_files PRIVATE trasvelo_shipping)

# The tool runs during the build; a sanitizer build must not fail it over its leak report.
set(TRASVELO_MAKE_FILES
  ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:trasvelo_make_files>)

# The two sounds: the right answer's chime and the wrong answer's buzz.
foreach(sound "Trasvel1.wav;chime" "Trasvel2.wav;buzz")
  list(GET sound 0 file)
  list(GET sound 1 kind)
  add_custom_command(
    OUTPUT ${TRASVELO_SHIPPED_DIR}/${file}
    COMMAND ${TRASVELO_MAKE_FILES} sound ${kind} ${TRASVELO_SHIPPED_DIR}/${file}
    DEPENDS trasvelo_make_files
    COMMENT "Making ${file}"
    VERBATIM)
endforeach()
add_custom_command(
  OUTPUT "${TRASVELO_SHIPPED_DIR}/${TRASVELO_SAMPLE_TOPIC}"
  COMMAND ${TRASVELO_MAKE_FILES} topic ${TRASVELO_TOOLS_DIR}/shipped/cultura_general.txt
          "${TRASVELO_SHIPPED_DIR}/${TRASVELO_SAMPLE_TOPIC}"
  DEPENDS trasvelo_make_files ${TRASVELO_TOOLS_DIR}/shipped/cultura_general.txt
  COMMENT "Making the sample topic ${TRASVELO_SAMPLE_TOPIC}"
  VERBATIM)

add_custom_command(
  OUTPUT ${TRASVELO_SHIPPED_DIR}/cuestionario.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${TRASVELO_TOOLS_DIR}/shipped/cuestionario.txt
          ${TRASVELO_SHIPPED_DIR}/cuestionario.txt
  DEPENDS ${TRASVELO_TOOLS_DIR}/shipped/cuestionario.txt
  COMMENT "Making the questionnaire cuestionario.txt"
  VERBATIM)

set(TRASVELO_SHIPPED_FILES
  ${TRASVELO_SHIPPED_DIR}/Trasvel1.wav
  ${TRASVELO_SHIPPED_DIR}/Trasvel2.wav
  "${TRASVELO_SHIPPED_DIR}/${TRASVELO_SAMPLE_TOPIC}")
list(APPEND TRASVELO_SHIPPED_FILES ${TRASVELO_SHIPPED_DIR}/cuestionario.txt)

# Runs at every build: puts back a shipped file the user has removed, replaces none.
add_custom_target(trasvelo_program_files ALL
  COMMAND ${TRASVELO_MAKE_FILES} place ${TRASVELO_PROGRAM_DIR} ${TRASVELO_SHIPPED_FILES}
  DEPENDS ${TRASVELO_SHIPPED_FILES}
  COMMENT "Shipped files into the program folder where missing"
  VERBATIM)
add_dependencies(trasvelo trasvelo_program_files)
