list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/version.cpp
)
list(APPEND TRASVELO_UI_SOURCES
)
# The version is written once, in project(); only major and minor are shown.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/version.cpp PROPERTIES COMPILE_DEFINITIONS
  "TRASVELO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};TRASVELO_VERSION_MINOR=${PROJECT_VERSION_MINOR}")
