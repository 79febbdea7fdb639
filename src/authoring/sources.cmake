list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/authoring_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topic_arrival.cpp
)
list(APPEND TRASVELO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/frm_imp_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/authoring_controller.cpp
)
