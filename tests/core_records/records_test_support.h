// Shared set-up of the configuration-record tests: a state object of its own
// per test on a fresh writable folder with the virtual clock (the fixture of
// the core-services tests), build parameters from a "config.xml" text, and a
// log capture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core_services/services_test_support.h"
#include "engine/log.h"
#include "kit/log_capture.h"
#include "kit/state_object.h"

namespace records_test {

// One process's state object; the database is opened only when asked for.
using testkit::state_object;

inline std::string config_xml(int app_id, int channel_id, int version, const std::string& keyword,
                              const std::string& package) {
    return "<root><config name=\"gameid\" value=\"" + std::to_string(app_id) +
           "\"/><config name=\"channelid\" value=\"" + std::to_string(channel_id) +
           "\"/><config name=\"version\" value=\"" + std::to_string(version) +
           "\"/><config name=\"keyword\" value=\"" + keyword + "\"/><config name=\"packagename\" value=\"" +
           package + "\"/></root>";
}

// Collects the developer log while it lives.
using testkit::log_capture;

class records_fixture : public services_test::fresh_folder_test {};

}  // namespace records_test
