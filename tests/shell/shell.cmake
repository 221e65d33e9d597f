# The shell's window-free units (the interface description, menu state, input rules)
# are tested in the unit-test program, which therefore links the shell library too.
target_link_libraries(zarvik_tests PRIVATE zarvik_shell)
