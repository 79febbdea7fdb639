# The icons of the desktop: the program's (apps/trasvelo), the study window's
# (apps/trasvelo-estudio) and the topic file type's (mimetypes/application-x-trasvelo-temario),
# each drawn once as SVG in data/icons and
# rendered at build time by librsvg's rsvg-convert at every size the icon themes use:
#   ${TRASVELO_ICONS_DIR}/<size>/<name>.png
# The install rules (data/install.cmake) and ./dev install take them from there.
set(TRASVELO_ICONS_DIR ${CMAKE_BINARY_DIR}/icons CACHE INTERNAL "the icons rendered at each size")
set(TRASVELO_ICON_SIZES 16 24 32 48 64 128 256 CACHE INTERNAL "the sizes of the rendered icons")
set(TRASVELO_APP_ICON trasvelo)
set(TRASVELO_TOPIC_ICON application-x-trasvelo-temario)
set(TRASVELO_STUDY_ICON trasvelo-estudio)

find_program(TRASVELO_RSVG_CONVERT rsvg-convert)
if(NOT TRASVELO_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the icons: install the Debian package librsvg2-bin")
endif()

set(TRASVELO_ICON_FILES)
foreach(icon ${TRASVELO_APP_ICON} ${TRASVELO_STUDY_ICON} ${TRASVELO_TOPIC_ICON})
  foreach(size ${TRASVELO_ICON_SIZES})
    set(png ${TRASVELO_ICONS_DIR}/${size}/${icon}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TRASVELO_ICONS_DIR}/${size}
      COMMAND ${TRASVELO_RSVG_CONVERT} --width=${size} --height=${size} --format=png
              --output=${png}.tmp ${CMAKE_CURRENT_LIST_DIR}/icons/${icon}.svg
      COMMAND ${CMAKE_COMMAND} -E rename ${png}.tmp ${png}
      DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/${icon}.svg
      COMMENT "Rendering the ${size}-pixel icon ${icon}"
      VERBATIM)
    list(APPEND TRASVELO_ICON_FILES ${png})
  endforeach()
endforeach()
add_custom_target(trasvelo_icons ALL DEPENDS ${TRASVELO_ICON_FILES})
