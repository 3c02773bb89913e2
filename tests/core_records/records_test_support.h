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

namespace records_test {

// One process's state object; the database is opened only when asked for.
struct state_object {
    class_global_data* g = new class_global_data();
    state_object() = default;
    explicit state_object(const std::string& db) { g->open_database(db); }
    ~state_object() { g->release(); }
    state_object(const state_object&) = delete;
    state_object& operator=(const state_object&) = delete;
    class_global_data* operator->() const { return g; }
};

inline std::string config_xml(int app_id, int channel_id, int version, const std::string& keyword,
                              const std::string& package) {
    return "<root><config name=\"gameid\" value=\"" + std::to_string(app_id) +
           "\"/><config name=\"channelid\" value=\"" + std::to_string(channel_id) +
           "\"/><config name=\"version\" value=\"" + std::to_string(version) +
           "\"/><config name=\"keyword\" value=\"" + keyword + "\"/><config name=\"packagename\" value=\"" +
           package + "\"/></root>";
}

// Collects the developer log while it lives.
class log_capture {
public:
    log_capture() {
        previous_ = engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~log_capture() { engine::setLogSink(previous_); }
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool any_contains(const std::string& text) const {
        for (const std::string& line : lines_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

class records_fixture : public services_test::fresh_folder_test {};

}  // namespace records_test
