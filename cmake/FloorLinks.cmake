# The floors of src/ as link units: each floor is a static library that links
# only the floor below it (and, through it, every floor further down). An
# include that goes up is refused by IncludeFloors.cmake; a call that goes up
# (a member declared on a low floor and defined on a higher one, called from
# the low floor) passes every include check, so each floor is also linked
# alone, as a shared library that takes its own archive whole and the floors
# below as archives, with undefined symbols refused. A low floor that uses a
# symbol of a higher floor fails that link, and the build with it, naming the
# symbol and the object that uses it.
#
#   hall_check_floor_links(<prefix> <floor>...)
#       floors lowest first; <prefix><floor> are the static libraries. Adds
#       the targets <prefix><floor>_alone (built with everything) and
#       <prefix>floor_links, which builds them all.

function(hall_check_floor_links prefix)
  set(floors ${ARGN})
  set(stub "${CMAKE_CURRENT_BINARY_DIR}/${prefix}floor_alone.cpp")
  if(NOT EXISTS "${stub}")
    file(WRITE "${stub}" "// A floor linked alone: everything comes from its archive and the floors below.\n")
  endif()
  set(checks)
  foreach(floor ${floors})
    set(check ${prefix}${floor}_alone)
    add_library(${check} SHARED "${stub}")
    set_target_properties(${check} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/floors_alone")
    add_dependencies(${check} ${prefix}${floor})
    set_property(TARGET ${check} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${prefix}${floor}>)
    # The floor's own outside libraries come through the floor below (or,
    # for the lowest floor, through its own interface).
    get_target_property(own_deps ${prefix}${floor} INTERFACE_LINK_LIBRARIES)
    if(NOT own_deps)
      set(own_deps)
    endif()
    target_link_libraries(${check} PRIVATE -Wl,--no-undefined
      -Wl,--whole-archive $<TARGET_FILE:${prefix}${floor}> -Wl,--no-whole-archive ${own_deps})
    # No debug information in the output: only the link's verdict counts.
    target_link_options(${check} PRIVATE -Wl,--strip-debug)
    list(APPEND checks ${check})
  endforeach()
  add_custom_target(${prefix}floor_links DEPENDS ${checks})
endfunction()
