# The host-name template of the action server, used when the setting
# "action_address" is not stored: "{ID}" in it becomes a number from 1 to 16.
# The default points at the bundled action server on this machine.
set(HALL_ACTION_HOST_TEMPLATE "127.0.0.1" CACHE STRING
  "Built-in action-server host template (\"{ID}\" becomes 1..16; used when no action address is stored)")
if(HALL_ACTION_HOST_TEMPLATE STREQUAL "" OR HALL_ACTION_HOST_TEMPLATE MATCHES "[\"\\\\]")
  message(FATAL_ERROR "HALL_ACTION_HOST_TEMPLATE must be a host name without quotes or backslashes")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/core/class_global_data_address.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS HALL_ACTION_HOST_TEMPLATE="${HALL_ACTION_HOST_TEMPLATE}")
