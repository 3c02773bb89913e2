// Helpers of the connection tests: a fresh writable folder with its own
// database, build parameters, the virtual clock, and bounded pumping of the
// periodic driver (engine main-thread work included, for HTTP replies).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/class_global_data.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/main_queue.h"
#include "kit/closed_port.h"
#include "kit/files.h"
#include "kit/polling.h"

namespace conntest {

inline const char* kBuildParameters =
    "<?xml version=\"1.0\"?><configs>"
    "<config name=\"gameid\" value=\"107\"/><config name=\"keyword\" value=\"abc\"/>"
    "<config name=\"version\" value=\"120\"/><config name=\"channelid\" value=\"3\"/>"
    "<config name=\"packageid\" value=\"5\"/></configs>";

// Little-endian readers of test bytes.
inline int32_t le32(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<int32_t>(static_cast<uint32_t>(b.at(off)) | (static_cast<uint32_t>(b.at(off + 1)) << 8) |
                                (static_cast<uint32_t>(b.at(off + 2)) << 16) |
                                (static_cast<uint32_t>(b.at(off + 3)) << 24));
}
inline void put32(std::vector<uint8_t>& b, size_t off, int32_t v) {
    if (b.size() < off + 4) b.resize(off + 4, 0);
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
inline void put_text(std::vector<uint8_t>& b, size_t off, const std::string& text, bool nul = true) {
    if (b.size() < off + text.size() + (nul ? 1 : 0)) b.resize(off + text.size() + (nul ? 1 : 0), 0);
    for (size_t i = 0; i < text.size(); ++i) b[off + i] = static_cast<uint8_t>(text[i]);
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::make_temp_folder("hall-conn");
        ASSERT_FALSE(folder_.empty());
        engine::FileUtils::getInstance()->setWritablePath(folder_);
        engine::Clock::instance().setVirtual();
        g()->open_database(folder_ + "database.db");
        ASSERT_TRUE(g()->load_build_parameters(kBuildParameters));
        found_last_scene_ = g()->get_last_scene();
        found_scene_ = g()->get_curr_scene();
        g()->get_curr_scene_param(found_param1_, found_param2_);
        g()->set_curr_scene(3);
        g()->set_curr_scene_param(0, 0);
        engine::Director* director = engine::Director::getInstance();
        if (director->getOpenGLView() == nullptr) {
            director->setOpenGLView(engine::GLView::createWithFrameSize("test", engine::Size(1280, 720)));
        }
    }
    void TearDown() override {
        // The scenes as the test found them (the launch scene reads the last
        // one).
        g()->set_curr_scene(found_last_scene_);
        g()->set_curr_scene(found_scene_);
        g()->set_curr_scene_param(found_param1_, found_param2_);
        engine::Director::getInstance()->setBetaVersion(false);
        engine::Clock::instance().setReal();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static class_global_data* g() { return get_share_global_data(); }

    // One driver tick and the engine's main-thread queue (the bounded waits
    // are testkit::queued_ticks_until and queued_ticks_for).
    static void tick() {
        engine::MainQueue::instance().drain();
        g()->update(testkit::kDriverTickSeconds);
    }

    std::string folder_;
    int found_last_scene_ = 0, found_scene_ = 0, found_param1_ = 0, found_param2_ = 0;
    // A launch scene asks a port held closed for its init reply, never the
    // built-in init host.
    testkit::closed_init_host init_host_;
};

}  // namespace conntest
