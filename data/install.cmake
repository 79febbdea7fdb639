# The installed layout (GNU install folders; /usr in the Debian package):
#   bin/trasvelo, bin/trasvelo-temario, bin/trasvelo-estudio
#                                           the programs: Trasvelo, its companion and its
#                                           study window
#   lib/<multiarch>/trasvelo/               the program's plugins, loaded on first use:
#                                           trasvelo-sound.so, trasvelo-printing.so
#   share/trasvelo/                         the help, and the files each user's program
#                                           folder starts with (sounds, sample topic,
#                                           questionnaire)
#   share/applications/<id>.desktop         the entries in the desktop's menu: Trasvelo's and
#                                           the study window's (es.trasvelo.estudio)
#   share/metainfo/<id>.metainfo.xml        what software centres show (AppStream)
#   share/icons/hicolor/{scalable,NxN}/apps/trasvelo.{svg,png}, trasvelo-estudio.{svg,png}
#                                           the programs' icons, drawn and rendered
#   share/icons/hicolor/{scalable,NxN}/mimetypes/application-x-trasvelo-temario.{svg,png}
#                                           the icon of a topic file
#   share/man/man1/trasvelo.1, trasvelo-temario.1, trasvelo-estudio.1
# An installed program finds its shared folder as ../share/trasvelo from its own folder
# (src/platform/program_folders.h), and makes each user's program folder from it.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/icons.cmake)

# The application's id: the desktop entry's and the AppStream metadata's name; the study
# window's entry, which the window gives as its desktop file name.
set(TRASVELO_APP_ID es.trasvelo.trasvelo)
set(TRASVELO_STUDY_ID es.trasvelo.estudio)

if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(FATAL_ERROR "Trasvelo finds its shared files in ../share/trasvelo from the folder "
                      "of the program: install it with the bin and share folders of one prefix")
endif()

install(TARGETS trasvelo trasvelo-temario trasvelo-estudio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program finds them from its own folder, as the build computed it (src/CMakeLists.txt).
install(TARGETS trasvelo_sound_plugin trasvelo_printing_plugin
        LIBRARY DESTINATION ${TRASVELO_PLUGIN_INSTALL_DIR})

install(FILES ${CMAKE_BINARY_DIR}/help/trasvela.qhc ${CMAKE_BINARY_DIR}/help/trasvela.qch
              ${TRASVELO_SHIPPED_DIR}/Trasvel1.wav ${TRASVELO_SHIPPED_DIR}/Trasvel2.wav
              "${TRASVELO_SHIPPED_DIR}/${TRASVELO_SAMPLE_TOPIC}"
              ${TRASVELO_SHIPPED_DIR}/cuestionario.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/trasvelo)

# The desktop entry starts the program by its name, found on the PATH.
set(TRASVELO_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/${TRASVELO_APP_ID}.desktop)
add_custom_command(
  OUTPUT ${TRASVELO_DESKTOP_ENTRY}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/desktop_entry.sh trasvelo ${TRASVELO_DESKTOP_ENTRY}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/desktop_entry.sh
  COMMENT "Making the desktop entry ${TRASVELO_APP_ID}.desktop"
  VERBATIM)
set(TRASVELO_STUDY_ENTRY ${CMAKE_BINARY_DIR}/${TRASVELO_STUDY_ID}.desktop)
add_custom_command(
  OUTPUT ${TRASVELO_STUDY_ENTRY}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/desktop_entry.sh --estudio trasvelo ${TRASVELO_STUDY_ENTRY}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/desktop_entry.sh
  COMMENT "Making the desktop entry ${TRASVELO_STUDY_ID}.desktop"
  VERBATIM)
add_custom_target(trasvelo_desktop_entry ALL DEPENDS ${TRASVELO_DESKTOP_ENTRY} ${TRASVELO_STUDY_ENTRY})
install(FILES ${TRASVELO_DESKTOP_ENTRY} ${TRASVELO_STUDY_ENTRY}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${TRASVELO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The topic file type itself (share/mime/packages) is installed by the Debian package's
# dh_installmime (debian/trasvelo.sharedmimeinfo) and by ./dev install, which also rebuild
# the desktop's file type database from it.
set(TRASVELO_HICOLOR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/${TRASVELO_APP_ICON}.svg
              ${CMAKE_CURRENT_LIST_DIR}/icons/${TRASVELO_STUDY_ICON}.svg
        DESTINATION ${TRASVELO_HICOLOR}/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/${TRASVELO_TOPIC_ICON}.svg
        DESTINATION ${TRASVELO_HICOLOR}/scalable/mimetypes)
foreach(size ${TRASVELO_ICON_SIZES})
  install(FILES ${TRASVELO_ICONS_DIR}/${size}/${TRASVELO_APP_ICON}.png
                ${TRASVELO_ICONS_DIR}/${size}/${TRASVELO_STUDY_ICON}.png
          DESTINATION ${TRASVELO_HICOLOR}/${size}x${size}/apps)
  install(FILES ${TRASVELO_ICONS_DIR}/${size}/${TRASVELO_TOPIC_ICON}.png
          DESTINATION ${TRASVELO_HICOLOR}/${size}x${size}/mimetypes)
endforeach()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/man/trasvelo.1 ${CMAKE_CURRENT_LIST_DIR}/man/trasvelo-temario.1
              ${CMAKE_CURRENT_LIST_DIR}/man/trasvelo-estudio.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
