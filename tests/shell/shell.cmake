# The shell's window-free units (the interface description, menu state, input rules)
# are tested in the unit-test program, which therefore links the shell library too.
target_link_libraries(zarvik_tests PRIVATE zarvik_shell)

# The game starts, runs for two seconds and quits by itself with exit status 0.
add_test(NAME game_starts_and_quits
  COMMAND ${WITH_DISPLAY} env ZARVIK_QUIT_AFTER=2 ZARVIK_DATA_DIR=${CMAKE_SOURCE_DIR}/resources $<TARGET_FILE:zarvik>)
set_tests_properties(game_starts_and_quits PROPERTIES TIMEOUT 60)

# A faulty interface description stops the game before any window, naming file and line.
add_test(NAME faulty_interface_description_stops_the_game
  COMMAND sh -c "out=$(env -u DISPLAY ZARVIK_DATA_DIR=\"$1\" \"$2\"); rc=$?; echo \"$out\"; [ $rc -ne 0 ] && echo \"$out\" | grep -q 'main.ui:3: an item outside a menu'"
          sh ${CMAKE_CURRENT_LIST_DIR}/fixtures/item_before_menu $<TARGET_FILE:zarvik>)

# A display without GL gives no game window: the game says why and ends with a failing
# status instead of waiting for ever with nothing on screen.
add_test(NAME no_window_no_game
  COMMAND sh -c "out=$(SDL_VIDEODRIVER=dummy ZARVIK_DATA_DIR=\"$1\" timeout 20 \"$2\" 2>/dev/null); rc=$?; echo \"$out\"; [ $rc -ne 0 ] && [ $rc -ne 124 ] && echo \"$out\" | grep -q '^Cannot open the game window. Error: '"
          sh ${CMAKE_SOURCE_DIR}/resources $<TARGET_FILE:zarvik>)

# Without a display SDL would draw off screen, where no one sees the game or can end it:
# the game says there is no display and ends with a failing status.
add_test(NAME no_display_no_game
  COMMAND sh -c "out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ZARVIK_DATA_DIR=\"$1\" timeout 20 \"$2\" 2>/dev/null); rc=$?; echo \"$out\"; [ $rc -ne 0 ] && [ $rc -ne 124 ] && echo \"$out\" | grep -q '^Cannot open the game window. There is no display to show it on.$'"
          sh ${CMAKE_SOURCE_DIR}/resources $<TARGET_FILE:zarvik>)

# The screenshot tool plays a new game for a moment and writes the window's picture.
add_test(NAME screenshot_writes_a_picture
  COMMAND ${WITH_DISPLAY} sh -c "\"$1\" 1.5 \"$2\" 0.2:cmd:neww 0.6:click:450,350 && test -s \"$2\""
          sh $<TARGET_FILE:screenshot> ${CMAKE_BINARY_DIR}/screenshot_test.png)
set_tests_properties(screenshot_writes_a_picture PROPERTIES TIMEOUT 60
  ENVIRONMENT "ZARVIK_DATA_DIR=${CMAKE_SOURCE_DIR}/resources")
