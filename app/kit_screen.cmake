# Runner test of one kit view: its screenshot must differ from the plain
# scene's. Run with -DRUNNER=... -DNAME=... -DOUT=... [-DSECONDS=default]
# -P kit_screen.cmake. SECONDS=default runs without --seconds: the picture is
# taken while the view shows and the run ends with it.
set(seconds_args --seconds 0.8)
if(SECONDS STREQUAL "default")
  set(seconds_args)
endif()
foreach(view background ${NAME})
  file(REMOVE ${OUT}/${view}.png)
  execute_process(COMMAND ${RUNNER} --kit ${view} --no-java ${seconds_args} --writable ${OUT}/writable/
                          --screenshot ${OUT}/${view}.png
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT}/${view}.png)
    message(FATAL_ERROR "the runner did not save a screenshot of ${view} (exit ${rc})")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/background.png ${OUT}/${NAME}.png
                RESULT_VARIABLE same)
if(same EQUAL 0)
  message(FATAL_ERROR "the kit view ${NAME} shows nothing over the plain scene")
endif()
