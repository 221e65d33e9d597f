# The Debian package as a player meets it: tools/make-deb builds it and lintian checks
# it; apt installs it into this machine; the command of its applications-menu entry
# starts the game, which shows its menu and opens its manual; dpkg -r removes every file
# it installed while the player's high scores and settings stay. The last three need root
# (CI runs the tests as root) and report themselves skipped without it. They install into
# the real system, so they form one chain whose last step always removes the package,
# and no other test looks at what they install. ./test runs them in its plain build only.
option(ZARVIK_PACKAGE_TESTS "Build the Debian package, and as root install, play and remove it, in the tests" ON)
if(ZARVIK_PACKAGE_TESTS)
  set(PACKAGE_TEST ${CMAKE_CURRENT_LIST_DIR}/package_test.sh)
  set(PACKAGE_TEST_FOLDER ${CMAKE_BINARY_DIR}/package-test)
  add_test(NAME package_builds_and_lintian_is_clean
    COMMAND ${PACKAGE_TEST} build ${PACKAGE_TEST_FOLDER} ${CMAKE_SOURCE_DIR})
  add_test(NAME package_installs_with_apt COMMAND ${PACKAGE_TEST} install ${PACKAGE_TEST_FOLDER})
  add_test(NAME installed_package_starts_from_the_menu_and_opens_its_manual
    COMMAND ${WITH_DISPLAY} ${PACKAGE_TEST} play ${PACKAGE_TEST_FOLDER} $<TARGET_FILE:screen_probe>)
  add_test(NAME package_removes_cleanly_and_keeps_the_players_files
    COMMAND ${PACKAGE_TEST} remove ${PACKAGE_TEST_FOLDER})

  # The package's own Release build takes both of the machine's cores for a few minutes.
  set_tests_properties(package_builds_and_lintian_is_clean PROPERTIES
    FIXTURES_SETUP built_package TIMEOUT 1800 PROCESSORS 2)
  set_tests_properties(package_installs_with_apt PROPERTIES
    FIXTURES_REQUIRED built_package FIXTURES_SETUP installed_package TIMEOUT 900 SKIP_RETURN_CODE 77)
  set_tests_properties(installed_package_starts_from_the_menu_and_opens_its_manual PROPERTIES
    FIXTURES_REQUIRED installed_package TIMEOUT 180 SKIP_RETURN_CODE 77)
  set_tests_properties(package_removes_cleanly_and_keeps_the_players_files PROPERTIES
    FIXTURES_CLEANUP installed_package TIMEOUT 900 SKIP_RETURN_CODE 77)
  set_tests_properties(package_installs_with_apt package_removes_cleanly_and_keeps_the_players_files
    PROPERTIES RESOURCE_LOCK dpkg)
endif()
