cmake_minimum_required(VERSION 3.16)
# Runner test of a run that cannot do its job: it must end with the given
# exit status and the line that says why. With HOLD_PORT the test holds that
# loopback port (a listening socket) while the runner runs.
# Run with -DRUNNER=... -DARGS="a b" -DSTATUS=N -DEXPECT=regex [-DHOLD_PORT=P]
# -DOUT=dir -P runner_exit.cmake. OUT gets the run's log and a regular file,
# a_file, under which no folder can be made (not even by root); {OUT} in
# ARGS names OUT.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/a_file "a regular file\n")
string(REPLACE "{OUT}" "${OUT}" args "${ARGS}")
separate_arguments(args UNIX_COMMAND "${args}")
set(command ${RUNNER} ${args})
if(HOLD_PORT)
  find_program(PYTHON3 python3 REQUIRED)
  # Binds and listens before the runner starts; the socket closes when the
  # holder ends, after the runner.
  set(holder "import socket, subprocess, sys\n"
             "s = socket.socket()\n"
             "s.bind(('127.0.0.1', int(sys.argv[1])))\n"
             "s.listen(1)\n"
             "sys.exit(subprocess.call(sys.argv[2:]))\n")
  file(WRITE ${OUT}/hold_port.py ${holder})
  set(command ${PYTHON3} ${OUT}/hold_port.py ${HOLD_PORT} ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
file(WRITE ${OUT}/runner.log "${out}\n${err}")
if(NOT rc STREQUAL "${STATUS}")
  message(FATAL_ERROR "the runner exited with ${rc}, not ${STATUS}:\n${out}\n${err}")
endif()
if(NOT "${out}\n${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "the runner did not say \"${EXPECT}\":\n${out}\n${err}")
endif()
message(STATUS "exit ${rc}: ${CMAKE_MATCH_0}")
