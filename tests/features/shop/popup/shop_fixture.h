// Shared fixture of the shop popup tests: the widget-kit scene (virtual
// clock, sample packages 7000 and 5000, a main layer), small product and
// prop-shop lists of the test's own, the module words, the bundled action
// server on a free port for the analytics events, and page doubles of set
// heights for the shop's strip.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "action_server.h"
#include "core/class_global_data.h"
#include "features/shop/UIShop.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "net/class_game_action.h"
#include "ui/kit/UIHinting.h"
#include "ui_kit/kit_fixture.h"

namespace shop_test {

using engine::Size;
using engine::Vec2;

// A page of a set height that counts its entries and leaves.
class page_double : public UIPopupItem {
public:
    page_double(int height, bool shown, std::map<int, int>* enters, std::map<int, int>* leaves)
        : height_(height), shown_(shown), enters_(enters), leaves_(leaves) {}
    bool init() override {
        if (!UIPopupItem::init()) return false;
        setSize(Size(744, static_cast<float>(height_)));
        setVisible(shown_);
        return true;
    }
    void on_item_enter(int) override { ++(*enters_)[getTag()]; }
    void on_item_leave() override { ++(*leaves_)[getTag()]; }

private:
    int height_;
    bool shown_;
    std::map<int, int>* enters_;
    std::map<int, int>* leaves_;
};

inline struct_product_data product(const std::string& id, int type, int price, int amount, const std::string& name,
                                   const std::string& desc) {
    struct_product_data p;
    p.id = id;
    p.alias = "a" + id;
    p.type = type;
    p.price = price;
    p.amount = amount;
    p.name = name;
    p.desc = desc;
    return p;
}

inline struct_prop_product prop_product(int id, int logo, int price, const std::string& name,
                                        const std::string& fund_name, int pay_type = 2) {
    struct_prop_product p;
    p.id = id;
    p.logo = logo;
    p.price = price;
    p.prop_name = name;
    p.fund_name = fund_name;
    p.pay_type = pay_type;
    return p;
}

class ShopTest : public kit_test::KitTest {
protected:
    static constexpr uint32_t kAll = 0xFFFFFFFF;
    static constexpr uint32_t kPayByIngot = 0x200000;
    // The bound of a wait on the action server: its connection and events.
    static constexpr int kActionWaitMs = 20000;

    void SetUp() override {
        KitTest::SetUp();
        testkit::install_sample_packages(folder_, {"5000"});
        g()->set_local_module();
        g()->set_server_words(kAll, kAll, kAll & ~kPayByIngot, kAll);
        g()->products = {product("1006", 1, 6, 60000, "六万金币", "超值"), product("1030", 1, 30, 320000, "三十二万金币", ""),
                         product("2006", 2, 6, 60, "六十元宝", "")};
        g()->prop_products = {prop_product(1, 1012, 20, "小喇叭", "20元宝")};
        struct_prop_describe horn;
        horn.id = 1012;
        horn.name = "小喇叭";
        horn.desc = "在大厅发送一条全服消息";
        g()->prop_describes = {{1012, horn}};
        g()->prop_map.clear();
        UIHinting::clear_shown();
        shown_views::clear();
    }
    void TearDown() override {
        UIShop::set_page_maker({});
        get_share_game_action()->stop_server();
        get_share_game_action()->clear_queue();
        if (action_) action_->stop();
        g()->products.clear();
        g()->prop_products.clear();
        g()->prop_describes.clear();
        g()->prop_map.clear();
        g()->prop_map.clear();
        g()->url_map.clear();
        UIHinting::clear_shown();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }

    // The action server on a free port, the action client connected to it.
    void start_action_server() {
        devserver::ActionServerOptions options;
        options.keepalive_interval_ms = 0;
        action_ = std::make_unique<devserver::ActionServer>(options);
        ASSERT_TRUE(action_->start()) << action_->error();
        g()->set_action_address("127.0.0.1", action_->port());
        get_share_game_action()->clear_queue();
        get_share_game_action()->start_server();
        ASSERT_TRUE(testkit::frames_until([] { return get_share_game_action()->is_connected(); }, kActionWaitMs));
    }
    // Every event the server has seen, as "NAME json" (after the client sent
    // what waits); names starting with "marker" left out.
    std::vector<std::string> all_events() {
        wait_for_marker();
        std::vector<std::string> out;
        for (const devserver::ActionEvent& e : action_->events()) {
            if (e.name.rfind("marker", 0) != 0) out.push_back(e.name + " " + e.json);
        }
        return out;
    }
    void wait_for_marker() {
        // Records arrive in order: once a marker sent now has arrived, so
        // has everything sent before it.
        const std::string marker = "marker" + std::to_string(++markers_);
        get_share_game_action()->send_event(marker, "", "");
        const bool seen = testkit::frames_until(
            [&] {
                for (const devserver::ActionEvent& e : action_->events()) {
                    if (e.name == marker) return true;
                }
                return false;
            },
            kActionWaitMs);
        EXPECT_TRUE(seen);
    }
    // The "qnfs_subpage" of every "QNShowShop" the server has seen (after
    // the client sent what waits), with the event's text.
    std::vector<std::pair<std::string, std::string>> shop_events() {
        wait_for_marker();
        std::vector<std::pair<std::string, std::string>> out;
        for (const devserver::ActionEvent& e : action_->events()) {
            if (e.name != "QNShowShop") continue;
            const std::string key = "\"qnfs_subpage\",\"v\":\"";
            const size_t at = e.json.find(key);
            std::string page = at == std::string::npos ? "" : e.json.substr(at + key.size());
            page = page.substr(0, page.find('"'));
            out.emplace_back(page, e.text);
        }
        return out;
    }
    std::vector<std::string> shop_pages() {
        std::vector<std::string> out;
        for (const auto& e : shop_events()) out.push_back(e.first);
        return out;
    }

    // Shops built from now on get page doubles: tag -> height, a negative
    // height for a page that hides itself; tags not named are absent.
    void use_doubles(const std::map<int, int>& heights) {
        UIShop::set_page_maker([this, heights](int tag) -> UIPopupItem* {
            auto it = heights.find(tag);
            if (it == heights.end()) return nullptr;
            return new page_double(it->second < 0 ? 0 : it->second, it->second >= 0, &enters_, &leaves_);
        });
    }

    UIShop* open_shop() {
        UIShop* shop = UIShop::ShowShop();
        advance(0.3);
        return shop;
    }
    void close_shop(UIShop* shop) {
        shop->setVisible(false);
        advance(0.5);
    }

    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }
    static std::vector<std::string> toasts() { return testkit::toasts(); }
    // The page tracker's reports of the shop, as their context ids.
    std::vector<int> shop_reports() const {
        std::vector<int> out;
        for (const auto& r : reports) {
            if (r.page_name == "UIShop") out.push_back(r.context_id);
        }
        return out;
    }

    std::unique_ptr<devserver::ActionServer> action_;
    int markers_ = 0;
    std::map<int, int> enters_;
    std::map<int, int> leaves_;
};

}  // namespace shop_test
