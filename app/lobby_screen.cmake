# Runner test of the lobby on the bundled data: a fresh writable folder, the
# launch and the scripted login, then the lobby; its game list must hold the
# bundled game groups in order with every icon drawn, the scripted player
# (--round none) must have closed the after-login popups, none may show over
# the lobby at the end, and a screenshot of it is saved. The run is
# --verbose: the hall's log shows (no file may be missing) and so do the
# Java host's lines.
# Run with -DRUNNER=... -DOUT=... -P lobby_screen.cmake.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${RUNNER} --free-ports --verbose --seconds 35 --round none --writable ${OUT}/writable/
                        --screenshot ${OUT}/lobby.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${OUT}/runner.log "${out}\n${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the runner failed (exit ${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "scene at the end: scene_room")
  message(FATAL_ERROR "the run did not end in the lobby:\n${out}")
endif()
if(NOT out MATCHES "lobby game list: 106 101 102 104 \\(4 of 4 icons drawn\\)")
  message(FATAL_ERROR "the lobby does not list the bundled games with their icons:\n${out}")
endif()
if(NOT out MATCHES "player has closed the lobby's hints")
  message(FATAL_ERROR "the player did not close the lobby's after-login popups:\n${out}")
endif()
if(NOT out MATCHES "popups at the end: none")
  message(FATAL_ERROR "a popup covers the lobby at the end:\n${out}")
endif()
# The console of a first run: every package drawn in full (no armature,
# font or picture of the lobby missing), and a package's update in a few
# lines (its start, its steps, its end), not a line per file.
string(REGEX MATCHALL "[^\n]*file not found[^\n]*" missing "${out}\n${err}")
if(missing)
  message(FATAL_ERROR "the run lacks files of its packages:\n${missing}")
endif()
string(REGEX MATCHALL "hall_runner: download [^\n]*" downloads "${out}")
if(downloads)
  message(FATAL_ERROR "a line per downloaded file:\n${downloads}")
endif()
# (Package 7000 comes with the runner's packaged files: its first launch
# copies it and downloads nothing of it.)
foreach(package 4107 5000)
  if(NOT out MATCHES "hall_runner: package ${package}: 0% of [0-9]+ bytes\n(.*\n)?hall_runner: package ${package} updated")
    message(FATAL_ERROR "package ${package} is not logged to its end:\n${out}")
  endif()
  string(REGEX MATCHALL "hall_runner: package ${package}[: ][^\n]*" lines "${out}")
  list(LENGTH lines count)
  if(count GREATER 6)
    message(FATAL_ERROR "package ${package} takes ${count} lines:\n${lines}")
  endif()
endforeach()
if(NOT err MATCHES "HallHelper: get_plugin_version")
  message(FATAL_ERROR "with --verbose the Java host's lines do not show:\n${err}")
endif()
if(NOT EXISTS ${OUT}/lobby.png)
  message(FATAL_ERROR "no screenshot of the lobby")
endif()
