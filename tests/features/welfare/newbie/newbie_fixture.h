// The fixture of the newbie popup's tests: the welfare scene, a scripted
// web server on a free port answering the flop's four URLs, and readers of
// the flop's page.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/class_tools.h"
#include "core/web_api.h"
#include "engine/ui/ui_testing.h"
#include "features/welfare/UIFlopItemEx.h"
#include "features/welfare/UIFlopLayout.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "kit/http_test_server.h"
#include "features/welfare/tasks/welfare_fixture.h"

namespace newbietest {

// A flop state reply.
inline std::string state_reply(const std::string& numbers, int day, int status, int received = 0,
                               int limit = 4, int used = 0, int cards = 0) {
    // The numbers text goes into the reply as it stands, so it must already be a JSON array such
    // as "[1,2,3,4,5]"; quotes around it or a missing bracket would spoil the whole reply. The
    // defaults describe a flop with nothing received, a refresh limit of 4, no refresh used and no
    // cards, so a test names just the day and the status it cares about.
    return R"({"rescode":1,"resmsg":"","resdata":{"numbers":)" + numbers + R"(,"current_day":)" +
           std::to_string(day) + R"(,"current_status":)" + std::to_string(status) + R"(,"isReceived":)" +
           std::to_string(received) + R"(,"limitRefresh":)" + std::to_string(limit) + R"(,"refreshCount":)" +
           std::to_string(used) + R"(,"refreshFundCount":)" + std::to_string(cards) + "}}";
}

class NewbieTest : public welfaretest::WelfareSceneTest {
protected:
    void SetUp() override {
        // The base scene must stand before g() is filled. If the server did not start, the ASSERT
        // leaves SetUp here and the test body does not run, though TearDown still does.
        WelfareSceneTest::SetUp();
        ASSERT_TRUE(server_.started());
        g()->self_user_data.user_id = kUser;
        g()->url_map[web_api::kFlopState] = server_.url("/flop/state");
        g()->url_map[web_api::kFlopSign] = server_.url("/flop/sign");
        g()->url_map[web_api::kFlopRefresh] = server_.url("/flop/refresh");
        g()->url_map[web_api::kFlopClaim] = server_.url("/flop/claim");
        // The default state is day 0. A test that needs another day serves the same path again
        // before it opens the popup.
        server_.serve("/flop/state", state_reply("[1,2,3,4,5]", 0, 0));
    }
    void TearDown() override {
        // Requests still under way are settled first, while the server answers and the url map
        // still points to it. The global data is reset next, so that no address or user id reaches
        // the next test, and the scene goes last.
        settle();
        server_.stop();
        g()->url_map.clear();
        g()->self_user_data = struct_global_user_data();
        WelfareSceneTest::TearDown();
    }
    static UINewbieTaskEx* popup() { return UINewbieTaskEx::Instance(); }
    static UIFlopLayout* flop() { return popup()->get_flop_layout(); }
    static void sign_on(const std::string& day) {
        g()->set_config_value(UIFlopLayout::sign_setting_key(), day);
    }
    // Label 0 is the one that rests on the target digit when a roll has ended, so these texts are
    // the flop's numbers just while the reels stand still.
    static std::vector<std::string> reel_texts() {
        std::vector<std::string> out;
        for (int i = 0; i < UIFlopLayout::kReels; ++i) out.push_back(flop()->get_reel(i)->get_label(0)->getString());
        return out;
    }

    static constexpr uint32_t kUser = 10002;
    testkit::HttpTestServer server_;
};

}  // namespace newbietest
