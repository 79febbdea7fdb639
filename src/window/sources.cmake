list(APPEND TRASVELO_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/twips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
)
list(APPEND TRASVELO_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/text_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_cuadro_lista.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_stp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_pr.cpp
)
