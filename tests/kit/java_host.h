// The program's Java VM with the desktop host, for test programs built with
// hall_use_java_host (which defines HALL_HOST_JAR and HALL_NATIVE_LIBRARY).
#pragma once

#include "engine/jni_helper.h"

namespace testkit {

// Starts the VM once per process; true when it runs. ThreadSanitizer cannot
// run the VM: there it is never started and the host tests skip.
inline bool java_host_running() {
#if defined(__SANITIZE_THREAD__)
    return false;
#else
    static const bool running =
        engine::jni::startJvm(HALL_HOST_JAR, {"-Dhall.native.library=" HALL_NATIVE_LIBRARY}) != nullptr;
    return running;
#endif
}

}  // namespace testkit
