# The test character of the real-name form: in beta builds only, an ID
# number of exactly this one character counts as an adult's. Empty (the
# default, and what release builds should keep) turns it off.
set(HALL_REALNAME_TEST_CHAR "" CACHE STRING
  "One character that the real-name form of a beta build accepts as an adult's ID number (empty: none)")
string(LENGTH "${HALL_REALNAME_TEST_CHAR}" _hall_test_char_length)
if(_hall_test_char_length GREATER 1 OR HALL_REALNAME_TEST_CHAR MATCHES "[\"\\\\]")
  message(FATAL_ERROR "HALL_REALNAME_TEST_CHAR must be empty or one plain character")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/scenes/logon/UIRealName.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS HALL_REALNAME_TEST_CHAR="${HALL_REALNAME_TEST_CHAR}")
