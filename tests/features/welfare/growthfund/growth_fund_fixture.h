// The growth-fund tests' fixture: the welfare scene, a scripted web server
// on a free loopback port for the rule request, the props reload and the
// task claim, and the period files written into package 7000.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/class_global_data.h"
#include "core/web_api.h"
#include "engine/testing.h"
#include "kit/http_test_server.h"
#include "features/welfare/tasks/welfare_fixture.h"

namespace growthfundtest {

constexpr uint32_t kUser = 10001;

class GrowthFundTest : public welfaretest::WelfareSceneTest {
protected:
    void SetUp() override {
        WelfareSceneTest::SetUp();
        server_ = std::make_unique<testkit::HttpTestServer>();
        ASSERT_TRUE(server_->started());
        g()->url_map[web_api::kRule] =
            server_->url("/rule.php") + "?propid={PROPID}&type={TYPE}&p3={PARAM3}&p4={PARAM4}&target={TARGET}";
        g()->url_map[web_api::kUserProps] = server_->url("/props.php") + "?min={MINID}&max={MAXID}";
        g()->url_map[web_api::kTaskAward] = server_->url("/task.php") + "?taskid={TASKID}";
        g()->self_user_data.user_id = kUser;
        g()->prop_describes.clear();
    }
    void TearDown() override {
        settle();
        server_->stop();
        g()->url_map.clear();
        g()->products.clear();
        g()->self_user_data = struct_global_user_data();
        WelfareSceneTest::TearDown();
    }

    // Writes "common/growthfund/<name>" into the installed package 7000.
    void write_file(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ / "games/7000/common/growthfund" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A period file of `levels` rows: low [1, 100 n], high [2, n, 1002, n].
    void write_period(int period, int levels) {
        std::string awards;
        for (int n = 1; n <= levels; ++n) {
            if (n > 1) awards += ",";
            awards += "{\"award_low\":[1," + std::to_string(100 * n) + "],\"award_height\":[2," + std::to_string(n) +
                      ",1002," + std::to_string(n) + "]}";
        }
        write_file("growthfund_" + std::to_string(period) + ".json",
                   "{\"config\":{\"nil_award_low\":[],\"nil_award_height\":[]},\"award\":[" + awards + "]}");
    }
    static void prop(uint32_t id, int64_t value, int64_t end = 0) { g()->set_group_prop_data(id, value, 0, end); }
    // The fund's props: experience, claimed levels, unlocked, period.
    static void fund(int64_t experience, int64_t low, int64_t high, bool unlocked, int64_t period = 1) {
        prop(5092, experience);
        prop(220096, low);
        prop(220097, high);
        prop(220095, unlocked ? 1 : 0);
        prop(220098, period);
        prop(220093, 0, g()->get_server_time() + 86400);
    }
    // The rule route answers body.
    void rule_reply(const std::string& body) { server_->serve("/rule.php", body); }

    std::unique_ptr<testkit::HttpTestServer> server_;
};

}  // namespace growthfundtest
