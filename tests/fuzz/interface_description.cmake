# The interface description reader and the menu state it feeds belong to the shell but
# need no SDL: their fuzz target takes those two sources rather than the whole shell.
if(ZARVIK_FUZZ)
  target_sources(interface_description_fuzz PRIVATE
    ${CMAKE_SOURCE_DIR}/shell/interface_description.cpp ${CMAKE_SOURCE_DIR}/shell/menu_state.cpp)
endif()
