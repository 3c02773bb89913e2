# The one way a program (or a library of programs) takes in the system: the
# shared library hall_shared (libhall.so), which holds the engine and the hall
# whole. The static archives `engine` and the floors' `hall_<floor>` exist only
# to build it (and to link each floor alone, cmake/FloorLinks.cmake).
# Linking an archive as well, or compiling the system's own sources into
# another target, would give the process a second copy of every singleton
# (two directors, two settings stores), which shows only at run time; so
# hall_check_system_links() refuses such a build at configure time.
#
#   hall_link_system(<target> [PRIVATE|PUBLIC|INTERFACE])   default PRIVATE

function(hall_link_system target)
  set(scope PRIVATE)
  if(ARGC GREATER 1)
    set(scope ${ARGV1})
  endif()
  target_link_libraries(${target} ${scope} hall_shared)
  set_property(TARGET ${target} PROPERTY HALL_LINKS_SYSTEM TRUE)
endfunction()

function(_hall_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _hall_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once, at the end of the top-level CMakeLists.txt.
function(hall_check_system_links)
  _hall_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(system_dirs "${PROJECT_SOURCE_DIR}/src/" "${PROJECT_SOURCE_DIR}/engine/src/")
  get_property(floors GLOBAL PROPERTY HALL_FLOOR_LIBRARIES)
  set(archives engine ${floors})
  foreach(target ${targets})
    if(target IN_LIST archives OR target STREQUAL "hall_shared" OR target MATCHES "^hall_.*_alone$")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    set(libs)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${target} ${property})
      if(value)
        list(APPEND libs ${value})
      endif()
    endforeach()
    foreach(lib ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib IN_LIST archives)
        message(FATAL_ERROR "${target} links the archive `${lib}`: "
                "take the system in with hall_link_system(${target}) (cmake/SystemLink.cmake)")
      endif()
      if(lib STREQUAL "hall_shared")
        get_target_property(marked ${target} HALL_LINKS_SYSTEM)
        if(NOT marked)
          message(FATAL_ERROR "${target} links hall_shared by hand: use hall_link_system(${target})")
        endif()
      endif()
    endforeach()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source ${sources})
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${source_dir}/${source}")
        endif()
        foreach(system_dir ${system_dirs})
          string(FIND "${source}" "${system_dir}" at)
          if(at EQUAL 0)
            message(FATAL_ERROR "${target} compiles ${source} of the system itself: "
                    "link the system with hall_link_system(${target}) instead")
          endif()
        endforeach()
      endforeach()
    endif()
  endforeach()
endfunction()
