list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cp1252.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regpre.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modarch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topic_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/answer_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topic_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/topic_file.cpp
)
list(APPEND TRASVELO_UI_SOURCES
)
