list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessories.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assistant_viewer.cpp
)
list(APPEND TRASVELO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/help_controller.cpp
)
# The version is written once, in project(); only major and minor are shown.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/version.cpp PROPERTIES COMPILE_DEFINITIONS
  "TRASVELO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};TRASVELO_VERSION_MINOR=${PROJECT_VERSION_MINOR}")
