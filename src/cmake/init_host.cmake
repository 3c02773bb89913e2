# The HTTPS host (and port) of the web init service that every launch asks
# first, and the file name of the native library in the document folder
# whose MD5 the init reply checks. The default host is the bundled web
# server's HTTPS listener on this machine.
set(HALL_INIT_HOST "127.0.0.1:8443" CACHE STRING "Host[:port] of the HTTPS init service")
set(HALL_NATIVE_LIBRARY_NAME "libhall.so" CACHE STRING
  "File name of the native library in the document folder checked by the init reply")
foreach(value HALL_INIT_HOST HALL_NATIVE_LIBRARY_NAME)
  if(${value} STREQUAL "" OR ${value} MATCHES "[\"\\\\/ ]")
    message(FATAL_ERROR "${value} must not be empty nor hold quotes, backslashes, slashes or spaces")
  endif()
endforeach()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/web/layer_update_init.cpp ${CMAKE_CURRENT_SOURCE_DIR}/core/tester_build.cpp
  APPEND PROPERTY
  COMPILE_DEFINITIONS HALL_INIT_HOST="${HALL_INIT_HOST}" HALL_NATIVE_LIBRARY_NAME="${HALL_NATIVE_LIBRARY_NAME}")
