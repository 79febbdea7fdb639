list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/accessories.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assistant_viewer.cpp
)
list(APPEND TRASVELO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/help_controller.cpp
)
