# The system as one shared library, libhall.so, as the Java host loads it on a
# phone: the engine and the hall's floors linked whole, so that every native
# the code exports for the host's Java helper class is in it, and every
# singleton exists once. Programs that run a Java VM with the host (the runner, the JNI
# tests) link hall_shared instead of the static libraries; linking both
# would give the process two copies of every singleton.
set(_hall_shared_source "${CMAKE_CURRENT_BINARY_DIR}/hall_shared.cpp")
if(NOT EXISTS "${_hall_shared_source}")
  file(WRITE "${_hall_shared_source}" "// libhall.so: everything comes from the engine and the floor archives.\n")
endif()
add_library(hall_shared SHARED "${_hall_shared_source}")
set_target_properties(hall_shared PROPERTIES OUTPUT_NAME hall)

# The archives are linked by file, not as targets: as targets they would
# bring each other in again (each floor links the floors below, the lowest
# links engine) without --whole-archive.
set(_hall_archives $<TARGET_FILE:engine>)
foreach(lib ${HALL_FLOOR_LIBRARIES})
  list(APPEND _hall_archives $<TARGET_FILE:${lib}>)
endforeach()
add_dependencies(hall_shared engine ${HALL_FLOOR_LIBRARIES})
set_property(TARGET hall_shared APPEND PROPERTY LINK_DEPENDS ${_hall_archives})

# Users get the headers, definitions and outside libraries of engine and the
# floors, without the archives themselves.
set(_hall_shared_deps)
foreach(lib engine ${HALL_FLOOR_LIBRARIES})
  get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
  if(deps)
    foreach(dep ${deps})
      if(NOT dep STREQUAL "engine" AND NOT dep IN_LIST HALL_FLOOR_LIBRARIES)
        list(APPEND _hall_shared_deps ${dep})
      endif()
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES _hall_shared_deps)
target_link_libraries(hall_shared PRIVATE
  -Wl,--whole-archive ${_hall_archives} -Wl,--no-whole-archive ${_hall_shared_deps})
target_link_libraries(hall_shared INTERFACE ${_hall_shared_deps})
target_include_directories(hall_shared INTERFACE
  $<TARGET_PROPERTY:engine,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:hall_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(hall_shared INTERFACE
  $<TARGET_PROPERTY:engine,INTERFACE_COMPILE_DEFINITIONS>
  $<TARGET_PROPERTY:hall_core,INTERFACE_COMPILE_DEFINITIONS>)
