/*
 * Turns three build macros into values that can be read at run time, and a macro left undefined
 * stops the compile. Each value sits in a function-local static made on first use; the flag's
 * setter writes the same object its getter reads.
 */
#include "core/tester_build.h"

#ifndef HALL_TEST_LOGON_HOST
#error "HALL_TEST_LOGON_HOST comes from src/cmake/test_logon_host.cmake"
#endif
#ifndef HALL_NATIVE_LIBRARY_NAME
#error "HALL_NATIVE_LIBRARY_NAME comes from src/cmake/init_host.cmake"
#endif
#ifndef HALL_BETA_BUILD
#error "HALL_BETA_BUILD comes from src/cmake/beta_build.cmake"
#endif

namespace tester_build {
namespace {
bool& beta_flag() {
    static bool beta = HALL_BETA_BUILD != 0;
    return beta;
}
}  // namespace

bool beta_build() { return beta_flag(); }
void set_beta_build(bool beta) { beta_flag() = beta; }

const std::string& test_server_host() {
    static const std::string host = HALL_TEST_LOGON_HOST;
    return host;
}

const std::string& native_library_name() {
    static const std::string name = HALL_NATIVE_LIBRARY_NAME;
    return name;
}

}  // namespace tester_build
