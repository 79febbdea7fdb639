# The study library (trasvelo_study): the study's reckoning, with no widgets.
list(APPEND TRASVELO_STUDY_SOURCES
  # A mock exam sat as the real one: its paper, and the sitting with its clock and correction.
  ${CMAKE_CURRENT_LIST_DIR}/exam_paper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exam_sitting.cpp
)
