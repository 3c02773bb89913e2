// Starts the test program's Java VM: the class path of the suite, the path
// of libhall.so for the host's helper class and the probe library for the
// test classes. JNI misuse is checked by the VM (-Xcheck:jni).
#pragma once

#include <string>

#include "engine/jni_helper.h"

namespace jni_test {

inline JavaVM* startTestJvm() {
    return engine::jni::startJvm(HALL_TEST_CLASS_PATH,
                                 {std::string("-D") + engine::jni::kNativeLibraryProperty + "=" + HALL_NATIVE_LIBRARY,
                                  std::string("-Dhall.test.probe.library=") + HALL_PROBE_LIBRARY, "-Xcheck:jni"});
}

}  // namespace jni_test
