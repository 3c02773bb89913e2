add_compile_options(-Wall -Wextra)
if(HALL_WERROR)
  add_compile_options(-Werror)
  # GCC's sanitizer instrumentation makes -Wmaybe-uninitialized flag sound
  # code of the standard library (std::regex, std::function); it stays a
  # warning in those builds only.
  if((HALL_ASAN OR HALL_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
endif()
