# A whole game played through the real window with xdotool and judged from screenshots,
# on a private X server even when a desktop is at hand (the test moves the pointer and
# types). The screenshots of every step are left in e2e-shots of the build folder.
add_test(NAME e2e_play_a_game
  COMMAND env -u DISPLAY ${WITH_DISPLAY} ${CMAKE_CURRENT_LIST_DIR}/play_a_game.sh
          $<TARGET_FILE:zarvik> $<TARGET_FILE:screen_probe> ${CMAKE_SOURCE_DIR}/resources
          ${CMAKE_CURRENT_LIST_DIR}/fixtures ${CMAKE_BINARY_DIR}/e2e-shots)
set_tests_properties(e2e_play_a_game PROPERTIES TIMEOUT 240)
