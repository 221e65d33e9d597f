# Every recording the tests make is proven by replay_check: the autopilot's flight of
# every shipped level through the game, and the flights the unit tests keep. A recording
# with a byte changed in one tick, one cut short and one of an edited level are refused.
add_test(NAME replay_check_proves_the_test_recordings
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/prove_recordings.sh $<TARGET_FILE:autopilot> $<TARGET_FILE:zarvik_tests>
          $<TARGET_FILE:replay_check> ${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/test-recordings)
set_tests_properties(replay_check_proves_the_test_recordings PROPERTIES TIMEOUT 600)
