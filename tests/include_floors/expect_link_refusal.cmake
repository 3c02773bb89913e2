# Builds the two-floor project of tests/fixtures/link_floors in WORK_DIR,
# with the low floor calling up (CALLS_UP=ON) or not (OFF). Calling up, the
# build must fail on the low floor's own link, naming the symbol; not calling
# up, it must pass (so the failure comes from the call, not the project).
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
          -DFLOOR_LINKS=${FLOOR_LINKS} -DCALLS_UP=${CALLS_UP}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fixture does not configure:\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} -j 1
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(NOT CALLS_UP)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "floors that only call down fail to link:\n${text}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "the build passed a low floor that calls up:\n${text}")
endif()
foreach(expected "fixture_low_alone" "high_answer")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the failure does not name ${expected}:\n${text}")
  endif()
endforeach()
string(FIND "${text}" "FAILED: libfixture_high_alone" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the high floor, which calls only down, was refused:\n${text}")
endif()
