# The login hosts the login client connects to when no login-server address
# is stored: host names joined by "|", all tried at once on one port. The
# default points at the bundled login server on this machine.
set(HALL_LOGIN_HOSTS "127.0.0.1" CACHE STRING
  "Built-in login hosts, joined by \"|\" (used when no login-server address is stored)")
set(HALL_LOGIN_PORT "9002" CACHE STRING "Port of the built-in login hosts")
if(NOT HALL_LOGIN_PORT MATCHES "^[0-9]+$" OR HALL_LOGIN_PORT GREATER 65535 OR HALL_LOGIN_PORT EQUAL 0)
  message(FATAL_ERROR "HALL_LOGIN_PORT: ${HALL_LOGIN_PORT} is not a port number")
endif()
if(HALL_LOGIN_HOSTS MATCHES "[\"\\\\]")
  message(FATAL_ERROR "HALL_LOGIN_HOSTS must not contain quotes or backslashes")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/net/class_game_lobby.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS HALL_LOGIN_HOSTS="${HALL_LOGIN_HOSTS}" HALL_LOGIN_PORT=${HALL_LOGIN_PORT})
