// The build settings of the tester tools, read in one place: whether this is
// a beta build (HALL_BETA_BUILD), the host of the test login server
// (HALL_TEST_LOGON_HOST) and the file name of the native library in the
// document folder (HALL_NATIVE_LIBRARY_NAME).
//
// Thread safety: main thread only (the beta flag is a plain value).
#pragma once

#include <string>

namespace tester_build {

// A beta build lets every tester button act without the tester right.
bool beta_build();
// Replaces the build's beta flag for the rest of the process (tests).
void set_beta_build(bool beta);
// The login-server override that means the test servers.
const std::string& test_server_host();
// The native library's file name in the document folder.
const std::string& native_library_name();

}  // namespace tester_build
