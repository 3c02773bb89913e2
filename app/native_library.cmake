# Runner test of the native library in the writable folder: a first run puts
# a copy of the library it runs there under the build's file name (the same
# bytes), a second run leaves the copy as it is, and a copy that differs is
# replaced. Run with -DRUNNER=... -DLIBRARY=... -DNAME=... -DOUT=dir
# -P native_library.cmake.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(placed ${OUT}/writable/${NAME})
file(MD5 ${LIBRARY} built)
foreach(run first second stale)
  if(run STREQUAL "stale")
    # A file of its own (the placed one may be a hard link of the build's).
    file(REMOVE ${placed})
    file(WRITE ${placed} "an older library\n")
  endif()
  # A kit view: the hall itself does not start, so nothing is asked of any
  # server.
  execute_process(COMMAND ${RUNNER} --kit toast --seconds 0.5 --no-java --verbose --writable ${OUT}/writable/
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  file(WRITE ${OUT}/${run}.log "${out}\n${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run failed (exit ${rc}):\n${out}\n${err}")
  endif()
  if(NOT EXISTS ${placed})
    message(FATAL_ERROR "the ${run} run left no ${NAME} in the writable folder:\n${out}\n${err}")
  endif()
  file(MD5 ${placed} copied)
  if(NOT copied STREQUAL built)
    message(FATAL_ERROR "the ${run} run's ${NAME} is not the library it runs")
  endif()
  if(run STREQUAL "second")
    if(out MATCHES "native library placed")
      message(FATAL_ERROR "the second run copied the library again:\n${out}")
    endif()
  elseif(NOT out MATCHES "native library placed")
    message(FATAL_ERROR "the ${run} run did not place the library:\n${out}")
  endif()
endforeach()
if(EXISTS ${placed}.part)
  message(FATAL_ERROR "a temporary copy stayed behind")
endif()
