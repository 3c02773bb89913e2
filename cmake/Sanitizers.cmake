# Sanitizer builds: configure a separate build folder with one of
#   -DHALL_ASAN=ON   (AddressSanitizer + UndefinedBehaviorSanitizer)
#   -DHALL_TSAN=ON   (ThreadSanitizer)
if(HALL_ASAN AND HALL_TSAN)
  message(FATAL_ERROR "HALL_ASAN and HALL_TSAN cannot be combined")
endif()
# HALL_SANITIZER_TEST_ENVIRONMENT holds what the test programs' environment
# needs in such a build: the suppressions of reports that system libraries
# cause (see the .supp files next to this one).
set(HALL_SANITIZER_TEST_ENVIRONMENT "")
# A sanitizer build keeps line tables only (-g1): its reports still name file
# and line, and the tree is about half the size of one with full debug
# information, which matters where several builds share one disk (CI).
if(HALL_ASAN OR HALL_TSAN)
  add_compile_options(-g1)
endif()
if(HALL_ASAN)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The list of suppressions used is not printed at exit: a program's own
  # console (the runner's) stays as a player's run prints it.
  set(HALL_SANITIZER_TEST_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan_libraries.supp:print_suppressions=0")
endif()
if(HALL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(HALL_SANITIZER_TEST_ENVIRONMENT
    "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan_libraries.supp")
endif()
if(HALL_FUZZ)
  # Instrument all project code for coverage; the fuzz programs add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
