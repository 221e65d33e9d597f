# The game as a package sees it: installed into a fresh prefix, the tree checked, the
# desktop entry and metainfo passed through the desktop's own validators, and the
# installed game started from an unrelated folder without ZARVIK_DATA_DIR.
set(INSTALL_TEST_PREFIX ${CMAKE_BINARY_DIR}/install-test)

add_test(NAME install_into_a_fresh_prefix
  COMMAND sh -c "rm -rf \"$1\" && \"$2\" --install \"$3\" --prefix \"$1\""
          sh ${INSTALL_TEST_PREFIX} ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(install_into_a_fresh_prefix PROPERTIES FIXTURES_SETUP installed_game TIMEOUT 120)

add_test(NAME installed_tree_is_complete
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/installed_tree.sh ${INSTALL_TEST_PREFIX} ${CMAKE_SOURCE_DIR})

# Both validators answer with a failing status for errors and warnings; the desktop
# entry's validator only prints its warnings, so any word from it fails the test.
add_test(NAME installed_desktop_entry_is_valid
  COMMAND sh -c "out=$(desktop-file-validate \"$1\" 2>&1); rc=$?; echo \"$out\"; [ $rc -eq 0 ] && [ -z \"$out\" ]"
          sh ${INSTALL_TEST_PREFIX}/share/applications/${APP_ID}.desktop)
add_test(NAME installed_metainfo_is_valid
  COMMAND appstreamcli validate --no-net ${INSTALL_TEST_PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)

add_test(NAME installed_game_shows_its_menu_and_manual
  COMMAND ${WITH_DISPLAY} ${CMAKE_CURRENT_LIST_DIR}/installed_game_starts.sh ${INSTALL_TEST_PREFIX}/bin/zarvik
          ${INSTALL_TEST_PREFIX}/share/doc/zarvik/zarvik.html $<TARGET_FILE:screen_probe>)
set_tests_properties(installed_game_shows_its_menu_and_manual PROPERTIES TIMEOUT 120)

set_tests_properties(installed_tree_is_complete installed_desktop_entry_is_valid installed_metainfo_is_valid
  installed_game_shows_its_menu_and_manual PROPERTIES FIXTURES_REQUIRED installed_game)
