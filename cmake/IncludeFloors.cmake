# The folders of src/ stand in floors, lowest first (docs/architecture.md,
# "Floors"): a file includes files of its own floor and of the floors below,
# never of a floor above. A floor is a folder path below the root; a file
# belongs to the floor with the longest matching path; a file directly under
# the root stands above them all, and a file in a folder of no floor is
# refused (a new folder is given its floor first).
# Includes of other trees (engine/..., system headers) are not floors and are
# not checked. An include is read the way the compiler finds it: "./" and
# "../" from the includer's folder, "a/../b" collapsed, and <floor/x.h> as a
# file below the root when there is one (so <net/if.h> of the system stays
# out); a path that leaves the root is of another tree.
#
#   hall_check_include_floors(<root> <floor>...)
#       stops the configure step, naming every include line that goes up
#       (and every file whose folder is on no floor).
#
# The same check runs as a script, for the tests that prove it on small trees
# and for the test that checks src/ between two configure steps:
#
#   cmake -DHALL_FLOORS_ROOT=<root> [-DHALL_FLOORS=<floor;...>] [-DHALL_FLOORS_STAMP=<file>]
#         -P IncludeFloors.cmake
#
# (without HALL_FLOORS the floors of src/ below are used; the stamp file is
# written when the check passes, for the build step that runs it again
# whenever a file of src/ changed, src/CMakeLists.txt).

# The floors of src/, lowest first.
set(HALL_SOURCE_FLOORS core platform net ui web features scenes/logon scenes/lobby game app_root)

# Sets <out> to the floor number of a path below the root: the index of its
# longest matching floor, or the number of floors for a file of no floor;
# -1 for a path that is not below any floor and has a folder of its own
# (an include of another tree).
function(_hall_floor_of path floors out)
  set(best -1)
  set(best_length 0)
  set(index 0)
  foreach(floor ${floors})
    string(LENGTH "${floor}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${floor}/" AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  if(best EQUAL -1 AND NOT path MATCHES "/")
    list(LENGTH floors best)
  endif()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Sets <out> to the list of "<file>:<line> -> <included>" of every include
# under root that goes up.
function(hall_find_upward_includes root floors out)
  get_filename_component(root "${root}" ABSOLUTE)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
  list(SORT files)
  set(found)
  foreach(file ${files})
    _hall_floor_of("${file}" "${floors}" own)
    if(own EQUAL -1)
      list(APPEND found "${file}: its folder is on no floor")
      continue()
    endif()
    file(STRINGS "${root}/${file}" lines)
    get_filename_component(folder "${file}" DIRECTORY)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(included "${CMAKE_MATCH_1}")
        set(quoted TRUE)
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
        set(included "${CMAKE_MATCH_1}")
        set(quoted FALSE)
      else()
        continue()
      endif()
      # A bare name is a file beside the includer (or a system header), not
      # the top of the tree.
      if(NOT included MATCHES "/")
        continue()
      endif()
      if(quoted AND included MATCHES "^\\.\\.?/")
        set(absolute "${root}/${folder}/${included}")
      else()
        set(absolute "${root}/${included}")
      endif()
      get_filename_component(absolute "${absolute}" ABSOLUTE)
      file(RELATIVE_PATH resolved "${root}" "${absolute}")
      if(resolved MATCHES "^\\.\\./" OR IS_ABSOLUTE "${resolved}")
        continue()
      endif()
      if(NOT quoted AND NOT EXISTS "${absolute}")
        continue()
      endif()
      _hall_floor_of("${resolved}" "${floors}" target)
      if(target GREATER own)
        list(APPEND found "${file}:${number} -> ${included}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(hall_check_include_floors root)
  set(floors ${ARGN})
  hall_find_upward_includes("${root}" "${floors}" found)
  if(found)
    list(LENGTH found count)
    string(REPLACE ";" "\n  " lines "${found}")
    string(REPLACE ";" " < " order "${floors}")
    message(FATAL_ERROR "${count} line(s) break the floors of ${root} (${order} < the root's own files):\n  ${lines}\n"
            "Include only the own floor and the floors below (docs/architecture.md, \"Floors\").")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND HALL_FLOORS_ROOT)
  if(NOT HALL_FLOORS)
    set(HALL_FLOORS ${HALL_SOURCE_FLOORS})
  endif()
  hall_check_include_floors("${HALL_FLOORS_ROOT}" ${HALL_FLOORS})
  message(STATUS "no include goes up the floors of ${HALL_FLOORS_ROOT}")
  if(HALL_FLOORS_STAMP)
    file(WRITE "${HALL_FLOORS_STAMP}" "")
  endif()
endif()
