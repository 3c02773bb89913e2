# Runner test of --player with a sample account's name alone: on a fresh
# writable folder the scripted player logs in as that account with its
# sample password, and the account's popup row opens over its lobby.
# Run with -DRUNNER=... -DOUT=... -DACCOUNT=... -DPOPUP=... -P sample_account_login.cmake.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${RUNNER} --free-ports --no-java --player ${ACCOUNT} --popup ${POPUP}
                        --writable ${OUT}/writable/ --screenshot ${OUT}/popup_${POPUP}.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${OUT}/runner.log "${out}\n${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run as ${ACCOUNT} exited with ${rc}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "player types the account ${ACCOUNT} and its password")
  message(FATAL_ERROR "the player did not log in as ${ACCOUNT}:\n${out}")
endif()
if(NOT out MATCHES "popup tour over: 1 opened, 0 failed" OR NOT EXISTS ${OUT}/popup_${POPUP}.png)
  message(FATAL_ERROR "the popup ${POPUP} did not show for ${ACCOUNT}:\n${out}")
endif()
