add_compile_options(-Wall -Wextra)
if(HALL_WERROR)
  add_compile_options(-Werror)
endif()
