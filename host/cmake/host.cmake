# The host's Java helper class, built into hall_host.jar.
#
# hall_use_java_host(<target>) gives a program what it needs to start the
# Java VM with the host: the definitions HALL_HOST_JAR (path of the jar, for
# the class path) and HALL_NATIVE_LIBRARY (path of libhall.so, for the
# "hall.native.library" property that the helper class loads), and a build
# dependency on both. Such a program must link hall_shared, not the static
# libraries, so that the natives Java finds are the ones of its own copy.
file(GLOB_RECURSE HOST_JAVA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/*.java)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all)
add_jar(hall_host SOURCES ${HOST_JAVA_SOURCES} OUTPUT_NAME hall_host)
get_target_property(HALL_HOST_JAR hall_host JAR_FILE)
set_property(GLOBAL PROPERTY HALL_HOST_JAR "${HALL_HOST_JAR}")

function(hall_use_java_host target)
  get_property(jar GLOBAL PROPERTY HALL_HOST_JAR)
  add_dependencies(${target} hall_host hall_shared)
  target_compile_definitions(${target} PRIVATE
    HALL_HOST_JAR="${jar}"
    HALL_NATIVE_LIBRARY="$<TARGET_FILE:hall_shared>")
endfunction()
