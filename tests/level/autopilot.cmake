# Every shipped level must be finished by the autopilot without losing a ship.
add_test(NAME autopilot_flies_every_level COMMAND autopilot)
set_tests_properties(autopilot_flies_every_level PROPERTIES
  ENVIRONMENT "ZARVIK_DATA_DIR=${CMAKE_SOURCE_DIR}/resources" TIMEOUT 600)
