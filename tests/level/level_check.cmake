# Every shipped data file must pass the level checker.
file(GLOB SHIPPED_LEVELS ${CMAKE_SOURCE_DIR}/resources/level*.txt)
add_test(NAME shipped_levels_are_clean
  COMMAND level_check ${SHIPPED_LEVELS} --page ${CMAKE_SOURCE_DIR}/resources/about.txt
          ${CMAKE_SOURCE_DIR}/resources/keys.txt)
