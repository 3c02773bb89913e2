# Runner test of the whole road on the bundled data: a fresh writable folder,
# the launch and the scripted login, the lobby's after-login popups closed,
# the sample game's icon tapped (its package downloads first), a round played
# at the table with its verdict, the leave, and the lobby again with its
# after-game popups closed. The shots folder must hold the login, lobby,
# lobby with its popups closed, game, game with the round's verdict, lobby
# and lobby with its popups closed pictures in that order. The run is the
# runner's default one (no --seconds, no --round; on free ports): it lasts
# as long as the player's road and ends with it, however slowly the machine
# draws. Run with -DRUNNER=... -DOUT=... -P round_trip.cmake.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${RUNNER} --free-ports --writable ${OUT}/writable/ --shots ${OUT}/shots
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 330)
file(WRITE ${OUT}/runner.log "${out}\n${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the runner failed (exit ${rc}):\n${out}\n${err}")
endif()
foreach(step "until the player's road is done" "player taps the icon of game 106" "player is at the table of game 106" "player taps ready"
             "player opens the card" "player sees the round's verdict" "player played a round of game 106 and leaves"
             "player is back in the lobby after a round of game 106" "scene at the end: scene_room")
  string(FIND "${out}" "${step}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the run lacks \"${step}\":\n${out}")
  endif()
endforeach()
file(GLOB shots RELATIVE ${OUT}/shots ${OUT}/shots/*.png)
list(SORT shots)
set(scenes "")
foreach(shot ${shots})
  string(REGEX REPLACE "^[0-9]+_(.*)\\.png$" "\\1" scene "${shot}")
  if(scene MATCHES "^scene_(logon|room|room_clear|game|game_verdict)$")
    list(APPEND scenes ${scene})
  endif()
endforeach()
if(NOT scenes STREQUAL "scene_logon;scene_room;scene_room_clear;scene_game;scene_game_verdict;scene_room;scene_room_clear")
  message(FATAL_ERROR "the shots are not login, lobby, lobby clear, game, verdict, lobby, lobby clear: ${shots}")
endif()
