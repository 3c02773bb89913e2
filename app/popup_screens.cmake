# Runner test of the popup table: an unknown name is refused with the list of
# the known ones; then a fresh writable folder, the launch, the scripted login
# and the lobby's hints, and every popup of the table opened in turn over the
# lobby. Each must have shown a view (the runner names one that showed
# nothing, as a stand-in does) and its picture must differ from the plain
# lobby's. Run with -DRUNNER=... -DOUT=... -P popup_screens.cmake.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

execute_process(COMMAND ${RUNNER} --popup no_such_popup --no-java --no-servers
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the runner took an unknown popup name:\n${out}\n${err}")
endif()
if(NOT err MATCHES "unknown popup \"no_such_popup\"; known popups: ([^\n]+)")
  message(FATAL_ERROR "an unknown popup name does not list the known ones:\n${err}")
endif()
string(REPLACE " " ";" names "${CMAKE_MATCH_1}")
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "the popup table is empty")
endif()

execute_process(COMMAND ${RUNNER} --free-ports --popup all --writable ${OUT}/writable/ --shots ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${OUT}/runner.log "${out}\n${err}")
set(problems "")
string(REGEX MATCHALL "the popup [A-Za-z0-9_]+ showed nothing[^\n]*" blank "${out}")
foreach(line ${blank})
  string(APPEND problems "  ${line}\n")
endforeach()
if(NOT EXISTS ${OUT}/lobby.png)
  message(FATAL_ERROR "no picture of the plain lobby (exit ${rc}):\n${out}\n${err}")
endif()
foreach(name ${names})
  if(NOT EXISTS ${OUT}/popup_${name}.png)
    string(APPEND problems "  ${name}: no picture\n")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/lobby.png ${OUT}/popup_${name}.png
                  RESULT_VARIABLE same)
  if(same EQUAL 0)
    string(APPEND problems "  ${name}: the picture is the plain lobby's\n")
  endif()
endforeach()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "popups that did not show (exit ${rc}):\n${problems}log: ${OUT}/runner.log")
endif()
if(NOT rc EQUAL 0 OR NOT out MATCHES "popup tour over: ${count} opened, 0 failed")
  message(FATAL_ERROR "the popup tour did not end well (exit ${rc}):\n${out}\n${err}")
endif()
