// Shared fixture of the discount page tests: the shop fixture's scene, the
// popup tests' bundled web server (testkit::sample_web: the sample data on a
// free loopback port, the configuration's URL templates pointed at it) with
// the user logged in on it, per-test replies of its paths, the sale packs as
// shop products, a fixed time zone, and pages made on the main layer.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "features/shop/UIShopDiscount.h"
#include "features/shop/UIShopDiscountEx.h"
#include "features/shop/popup/shop_fixture.h"
#include "kit/popup_fixture.h"
#include "web/class_global_web_data.h"
#include "web_server.h"

namespace shop_test {

constexpr const char kDiscountPath[] = "/mobile/discount.php";
constexpr const char kInfoPath[] = "/mobile/discountinfo.php";
constexpr const char kDrawPath[] = "/mobile/discountdraw.php";
constexpr const char kLuckPath[] = "/mobile/luckbag.php";

class DiscountTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        saved_tz_ = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
        had_tz_ = std::getenv("TZ") != nullptr;
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        std::string error;
        ASSERT_TRUE(server_.start(error)) << error;
        g()->self_user_data = struct_global_user_data();
        // The user's routes answer under its login session.
        server_.log_in(10001, "s3cr3t");
        w()->logout();
        w()->check_user(10001);
        for (int id = 3031; id <= 3040; ++id) {
            g()->products.push_back(product(std::to_string(id), 9, 6, 0, "礼包" + std::to_string(id), ""));
        }
    }
    void TearDown() override {
        testkit::frames_until(testkit::web_idle);
        w()->logout();
        g()->discount_config_week.clear();
        g()->discount_config_limited.clear();
        g()->discount_config_lottery_id = 0;
        g()->self_user_data = struct_global_user_data();
        server_.stop();
        ShopTest::TearDown();
        if (had_tz_) {
            setenv("TZ", saved_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    static class_global_web_data* w() { return get_share_global_web_data(); }

    // From now on the path answers body (any query).
    void serve(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(*mutex_);
        if (overrides_->count(path) == 0) {
            auto overrides = overrides_;
            auto mutex = mutex_;
            auto seen = seen_;
            server_->add_api_route("GET", path, [overrides, mutex, seen, path](const httplib::Request& request,
                                                                                httplib::Response& response) {
                std::lock_guard<std::mutex> inner(*mutex);
                seen->push_back(request.target);
                response.status = 200;
                response.set_content((*overrides)[path], "application/json");
            });
        }
        (*overrides_)[path] = body;
    }
    std::vector<std::string> seen_targets() {
        std::lock_guard<std::mutex> lock(*mutex_);
        return *seen_;
    }
    size_t hits(const char* path) const { return server_->hits(path); }
    // Lets every request sent so far be answered and handled. The replies
    // are waited for with the clock standing still, so that a slow machine
    // (a sanitizer build) lets no countdown of the page run out meanwhile.
    static void settle() {
        // A page sends the request of its entry on the next frame.
        advance(1.0 / 60);
        EXPECT_TRUE(testkit::queued_work_until(testkit::web_idle, testkit::kWaitMs));
        advance(0.05);
    }

    template <typename Page>
    Page* make_page() {
        auto* page = new Page();
        EXPECT_TRUE(page->init());
        page->autorelease();
        root_->addChild(page);
        return page;
    }

    testkit::sample_web server_;
    std::shared_ptr<std::map<std::string, std::string>> overrides_ = std::make_shared<std::map<std::string, std::string>>();
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> seen_ = std::make_shared<std::vector<std::string>>();
    std::string saved_tz_;
    bool had_tz_ = false;
};

inline std::string ok(const std::string& resdata) { return R"({"rescode":1,"resmsg":"","resdata":)" + resdata + "}"; }

}  // namespace shop_test
