# A beta build: every button of the tester panel and the operations popup acts
# without the tester right, and the account popups offer their test inputs.
# Off for release builds.
option(HALL_BETA_BUILD "Build the tester tools open to everyone (beta build)" OFF)
if(HALL_BETA_BUILD)
  set(hall_beta_value 1)
else()
  set(hall_beta_value 0)
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/core/tester_build.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS HALL_BETA_BUILD=${hall_beta_value})
