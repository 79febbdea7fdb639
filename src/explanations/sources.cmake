# The teacher's explanations (library trasvelo_explanations): their text made plain, and
# their file in the program folder, kept by the question's identity of the journal; Qt Core.
list(APPEND TRASVELO_EXPLANATIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/explanation_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explanation_store.cpp
)
