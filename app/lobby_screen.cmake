# Runner test of the lobby on the bundled data: a fresh writable folder, the
# launch and the scripted login, then the lobby; its game list must hold the
# bundled game groups in order with every icon drawn, the scripted player
# (--round none) must have closed the after-login popups, none may show over
# the lobby at the end, and a screenshot of it is saved.
# Run with -DRUNNER=... -DOUT=... -P lobby_screen.cmake.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${RUNNER} --seconds 35 --round none --writable ${OUT}/writable/ --screenshot ${OUT}/lobby.png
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
if(NOT EXISTS ${OUT}/lobby.png)
  message(FATAL_ERROR "no screenshot of the lobby")
endif()
