# Every outside library the project links. All come from Debian packages that
# scripts/install-deps.sh installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Iconv)

pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)

find_path(RAPIDXML_INCLUDE_DIR rapidxml/rapidxml.hpp REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)

# tolua++: Debian ships a static runtime library that only references the Lua
# 5.1 C API, so it links against LuaJIT; only one Lua may live in the process.
find_library(TOLUAPP_LIBRARY NAMES libtolua++5.1.a tolua++5.1 REQUIRED)
find_path(TOLUAPP_INCLUDE_DIR tolua++.h REQUIRED)
find_program(TOLUAPP_EXECUTABLE NAMES tolua++5.1 tolua++ REQUIRED)
add_library(toluapp STATIC IMPORTED GLOBAL)
set_target_properties(toluapp PROPERTIES
  IMPORTED_LOCATION "${TOLUAPP_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${TOLUAPP_INCLUDE_DIR}")
target_link_libraries(toluapp INTERFACE PkgConfig::LUAJIT)

# The JDK: JNI headers and libjvm for the in-process JVM, javac for the host class.
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/default-java)
  set(JAVA_HOME /usr/lib/jvm/default-java)
endif()
find_package(Java 17 REQUIRED COMPONENTS Development)
# Only the VM is needed (a headless JDK has no AWT library).
find_package(JNI REQUIRED COMPONENTS JVM)
include(UseJava)
