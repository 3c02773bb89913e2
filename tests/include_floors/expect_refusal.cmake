# Runs the floor check on FLOORS_ROOT and passes only when it fails, naming
# exactly the lines that break the floors of the tree in
# tests/fixtures/include_floors/upward.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DHALL_FLOORS_ROOT=${FLOORS_ROOT} "-DHALL_FLOORS=${FLOORS}" -P ${FLOORS_SCRIPT}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with upward includes:\n${text}")
endif()
set(refused
  "core/low.cpp:3 -> net/client.h"
  "core/low.cpp:4 -> app_root/root.h"
  "core/low.cpp:6 -> ../net/client.h"
  "core/low.cpp:7 -> core/../app_root/root.h"
  "core/low.cpp:8 -> scenes/lobby/hall.h"
  "scenes/logon/flow.cpp:2 -> scenes/lobby/hall.h"
  "tools/helper.cpp: its folder is on no floor")
foreach(line ${refused})
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not refused: ${line}\n${text}")
  endif()
endforeach()
# Down, sideways, other trees (a system header of a floor's name, a path
# that leaves the root), files beside the includer and the files directly
# under the root are never named.
foreach(allowed "core/low.cpp:2" "core/low.cpp:9" "core/low.cpp:10" "core/low.h:" "net/client.cpp" "scenes/lobby/hall.h:" "app_root/root.cpp" "app_root/root.h:" "main.cpp")
  string(FIND "${text}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "refused an allowed line (${allowed}):\n${text}")
  endif()
endforeach()
string(REGEX MATCH "([0-9]+) line\\(s\\) break the floors" count "${text}")
if(NOT CMAKE_MATCH_1 EQUAL 7)
  message(FATAL_ERROR "expected 7 refused lines:\n${text}")
endif()
