# The host of the test login server: a tester whose stored login-server
# override equals it runs against the test servers (is_test_logon of the
# script API, the tester tools). The default is this machine.
set(HALL_TEST_LOGON_HOST "127.0.0.1" CACHE STRING
  "Host of the test login server that is_test_logon compares the login-server override with")
if(HALL_TEST_LOGON_HOST STREQUAL "" OR HALL_TEST_LOGON_HOST MATCHES "[\"\\\\ ]")
  message(FATAL_ERROR "HALL_TEST_LOGON_HOST must not be empty nor hold quotes, backslashes or spaces")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/core/tester_build.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS HALL_TEST_LOGON_HOST="${HALL_TEST_LOGON_HOST}")
