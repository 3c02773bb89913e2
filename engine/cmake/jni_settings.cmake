# Build settings of the JNI support: the class path of the host's Java helper
# class, and the same path mangled as native names spell it, so that natives
# exported for that class (HALL_JNI_NATIVE in engine/jni_helper.h) are found
# by the Java VM.
set(HALL_JAVA_HELPER_CLASS "org/gamehall/host/HallHelper" CACHE STRING
  "JNI class path of the host's Java helper class")
if(NOT HALL_JAVA_HELPER_CLASS MATCHES "^[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*$")
  message(FATAL_ERROR "HALL_JAVA_HELPER_CLASS must be a class path like org/gamehall/host/HallHelper")
endif()
string(REPLACE "_" "_1" HALL_JNI_CLASS_MANGLED "${HALL_JAVA_HELPER_CLASS}")
string(REPLACE "/" "_" HALL_JNI_CLASS_MANGLED "${HALL_JNI_CLASS_MANGLED}")
target_compile_definitions(engine PUBLIC
  HALL_JAVA_HELPER_CLASS="${HALL_JAVA_HELPER_CLASS}"
  HALL_JNI_CLASS_MANGLED=${HALL_JNI_CLASS_MANGLED})
