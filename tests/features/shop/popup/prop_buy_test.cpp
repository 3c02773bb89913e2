// The prop purchase popup: what it shows, the ingot check and its top-up or
// shortfall box, the purchase against the bundled web server (award, plain
// success, refusal, failures), the kept top-up callback, and one purchase at
// a time while a reply is held at the server.
#include <httplib.h>
#include <json/json.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "core/hall_json.h"
#include "core/hall_reply.h"
#include "engine/renderer.h"
#include "features/shop/UIPropBuy.h"
#include "kit/popup_fixture.h"
#include "shop_fixture.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "web_server.h"
#include "web_server_state.h"
#include "features/shop/UIPay.h"

namespace shop_test {
namespace {

// Two balances run side by side here: the client's own count in the global prop map, which the
// popup checks before buying, and the server's count, which the purchase route debits. The buy
// button either sends a request or, on a shortfall, leads to the payment popup, a box or a toast;
// a paid top-up returns through the popup's callback with a product id. Cases set the balances,
// show the popup, press and settle, then compare requests, views, toasts and server state. Table
// rows share one server, so requests are counted as differences.
constexpr uint32_t kUser = 10001;  // the sample user with 60 ingots
// Serves both as the route to replace and as the key for counting requests.
constexpr const char kBuyPath[] = "/mobile/propshop.php";
constexpr const char kPropsPath[] = "/mobile/userprops.php";

class PropBuyTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The sample server, the configuration's addresses pointed at it.
        std::string error;
        ASSERT_TRUE(server_.start(error)) << error;
        server_.log_in(kUser, "s");
        // The client starts with the same 60 ingots as the server's user; cases that need a
        // disagreement change one side.
        g()->prop_map[2] = {2, 60, 0, 0};
        // The popup needs a description of the prop being sold: a product whose prop has none is
        // not shown.
        struct_prop_describe counter;
        counter.id = 1020;
        counter.name = "记牌器";
        counter.desc = "牌局中显示剩余的牌";
        g()->prop_describes[1020] = counter;
        // Product ids and prop ids are separate: product 2 sells prop 1020. Product 7 sells the
        // same prop under another pay type, given by the last argument.
        g()->prop_products = {prop_product(1, 1012, 20, "小喇叭", "20元宝"), prop_product(2, 1020, 50, "记牌器", "50元宝"),
                              prop_product(7, 1020, 0, "免费记牌器", "免费", 1)};
    }
    void TearDown() override {
        // The server goes first, so that requests still open come to an end. Frames then run until
        // they are dealt with, before the base class tears down its part.
        server_.stop();
        testkit::frames_until(testkit::web_idle);
        // The user data is global and would otherwise carry over into the next test.
        g()->self_user_data = struct_global_user_data();
        ShopTest::TearDown();
    }

    // Returns the shared popup even if nothing was shown for this id, so visibility has to be
    // checked separately. Without a main layer the result is null.
    UIPropBuy* show(int id) {
        UIPropBuy::ShowPropBuy(id);
        advance(0.3);
        return UIPropBuy::Instance();
    }
    // A failed assertion leaves only this helper; the calling test goes on.
    void buy(UIPropBuy* popup) { ASSERT_TRUE(tap(popup->get_buy_button())); }
    // Runs the replies in flight.
    void settle() {
        // The replies come first, then 10 * 0.05 = 0.5 s of engine time for what they set off.
        testkit::frames_until(testkit::web_idle);
        for (int i = 0; i < 10; ++i) advance(0.05);
    }
    testkit::sample_web server_;
};

TEST_F(PropBuyTest, ShowsThePropItsPriceLineAndTheOwnIngots) {
    UIPropBuy* popup = show(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->get_name_label()->getString(), "记牌器");
    EXPECT_EQ(popup->get_desc_label()->getString(), "牌局中显示剩余的牌");
    EXPECT_EQ(popup->get_price_label()->getString(), "价格:50元宝（拥有:60元宝）");
    EXPECT_GT(popup->get_icon()->getContentSize().width, 0);
    EXPECT_EQ(popup->getSize(), Size(624, 426));
    // The start values differ from the expected ones, so the call is seen to write both. The id it
    // gives is the prop's, 1020, not the product's, 2.
    int id = 0;
    std::string text = "x";
    ASSERT_TRUE(popup->page_context(id, text));
    EXPECT_EQ(id, 1020);
    EXPECT_EQ(text, "");
}

TEST_F(PropBuyTest, UnknownIdsAndPropsWithoutDescriptionShowNothing) {
    g()->prop_products.push_back(prop_product(9, 4444, 10, "无描述", "10元宝"));
    // 5 has no product record at all; 9 has one, but its prop 4444 lacks a description.
    for (int id : {5, 9}) {
        SCOPED_TRACE(id);
        shown_views::clear();
        show(id);
        EXPECT_TRUE(shown_views::shown().empty());
    }
    // The record is kept even when it cannot be shown.
    ASSERT_NE(UIPropBuy::Instance(), nullptr);
    // The stored product therefore does not tell whether the popup is on screen.
    EXPECT_EQ(UIPropBuy::Instance()->get_product().id, 9);
}

TEST_F(PropBuyTest, NothingWithoutAMainLayer) {
    g()->set_main_layer(nullptr);
    // Both forms of the call are tried, by id and by record, and neither may create the instance.
    UIPropBuy::ShowPropBuy(2);
    UIPropBuy::ShowPropBuy(prop_product(2, 1020, 50, "记牌器", "50元宝"));
    EXPECT_EQ(UIPropBuy::Instance(), nullptr);
}

TEST_F(PropBuyTest, TheIngotCheckAndWhatAShortfallOffers) {
    struct buy_case {
        const char* what;
        int ingots;
        bool top_up_bit;
        std::vector<struct_product_data> packages;
        int shop_id;  // the product shown
        size_t requests;
        // Names the view and then the package it must offer; when the list is empty, no payment
        // popup may appear.
        std::vector<std::string> screen;
        std::vector<std::string> toasts;
        bool box;
    };
    auto ingots = [](const std::string& id, int amount) { return product(id, 2, amount / 10, amount, "元宝", ""); };
    // Both rows that top up choose a package of 30 ingots, so one text serves them.
    const std::string top_up = "元宝不足，即将为你购买30元宝，并自动兑换为【记牌器】";
    // Product 2 costs 50, so with 30 ingots the gap is 20. Of the packages 10, 30 and 60 the first
    // is too small and the others leave surpluses of 10 and 40, hence 2003. The package of 1000020
    // leaves exactly 1000000, which is already out of range. Product 7 is requested even with 0
    // ingots.
    const buy_case cases[] = {
        {"equal ingots buy at once", 50, true, {}, 2, 1, {}, {}, false},
        {"a package covers the gap with the smallest surplus", 30, true,
         {ingots("2001", 10), ingots("2003", 30), ingots("2006", 60)}, 2, 0,
         {"UIPay shown", "2003"}, {}, false},
        {"of equal surpluses the first", 30, true, {ingots("2003", 30), ingots("2033", 30)}, 2, 0,
         {"UIPay shown", "2003"}, {}, false},
        {"a surplus of a million is never chosen", 30, true, {ingots("2999", 1000020)}, 2, 0, {}, {}, true},
        {"no package covers the gap", 30, true, {ingots("2001", 10)}, 2, 0, {}, {}, true},
        {"without the top-up bit only the toast", 30, false, {ingots("2003", 30)}, 2, 0, {},
         {"您的元宝不足，无法购买。"}, false},
        {"another pay type goes unchecked", 0, false, {}, 7, 1, {}, {}, false},
    };
    for (const buy_case& c : cases) {
        SCOPED_TRACE(c.what);
        build_scene();
        // The first row spends ingots at the server, and the rows after it must not inherit that.
        server_->reset_state();
        g()->set_server_words(kAll, c.top_up_bit ? kAll : kAll & ~UIPropBuy::kTopUpModule, 0, kAll);
        // Changes the client's count alone; the server keeps its own.
        g()->prop_map[2] = {2, c.ingots, 0, 0};
        g()->products = c.packages;
        UIPropBuy* popup = show(c.shop_id);
        ASSERT_NE(popup, nullptr);
        const size_t before = server_->hits(kBuyPath);
        shown_views::clear();
        UIHinting::clear_shown();
        buy(popup);
        EXPECT_EQ(shown_views::was_shown("UIPay"), !c.screen.empty());
        if (!c.screen.empty()) {
            // The payment popup shows the chosen package with the top-up text.
            ASSERT_NE(UIPay::Instance(), nullptr);
            EXPECT_EQ(UIPay::Instance()->get_product().id, c.screen[1]);
            EXPECT_EQ(UIPay::Instance()->get_desc_label()->getString(), top_up);
            UIPay::Instance()->setVisible(false);
        }
        const std::vector<UIMessageBox*> boxes = testkit::main_root_boxes();
        EXPECT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box && !boxes.empty()) {
            EXPECT_EQ(boxes[0]->get_message_label()->getString(), "您的元宝不足，是否立即充值？");
            EXPECT_EQ(boxes[0]->get_kind(), 1);
            EXPECT_EQ(boxes[0]->get_ok_label()->getString(), "立即充值");
            EXPECT_EQ(boxes[0]->get_cancel_label()->getString(), "稍后再说");
        }
        // Gives a request time to arrive; without it the rows that expect none could pass too
        // early.
        settle();
        EXPECT_EQ(server_->hits(kBuyPath) - before, c.requests);
        // A purchase may bring messages of its own, so these rows rule out the shortfall text and
        // nothing more.
        if (c.toasts.empty()) {
            for (const std::string& toast : toasts()) EXPECT_EQ(toast.find("元宝不足"), std::string::npos) << toast;
        } else {
            EXPECT_EQ(toasts(), c.toasts);
        }
    }
}

TEST_F(PropBuyTest, TheShortfallBoxOpensTheIngotPageOrStaysAway) {
    g()->prop_map[2] = {2, 30, 0, 0};
    // The package of 10 ingots is too small for the gap of 20, which brings up the box, and its
    // presence gives the shop an ingot page to open.
    g()->products = {product("1006", 1, 6, 60000, "六万金币", ""), product("2001", 2, 1, 10, "十元宝", "")};
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // The OK round must not find the popup or the box left by the Cancel round.
        build_scene();
        UIPropBuy* popup = show(2);
        ASSERT_NE(popup, nullptr);
        buy(popup);
        advance(0.3);
        const std::vector<UIMessageBox*> boxes = testkit::main_root_boxes();
        ASSERT_EQ(boxes.size(), 1u);
        if (!ok) {
            // The shortfall box over the purchase popup.
            const std::filesystem::path out = std::filesystem::path(HALL_BINARY_DIR) / "shop_pictures";
            std::filesystem::create_directories(out);
            const std::string path = (out / "propbuy_shortfall.png").string();
            ASSERT_TRUE(engine::Renderer::captureScene(path));
            EXPECT_GT(std::filesystem::file_size(path), 1000u);
        }
        // Leaves in the log just the views that the answer to the box brings up.
        shown_views::clear();
        ASSERT_TRUE(tap(ok ? boxes[0]->get_ok() : boxes[0]->get_cancel()));
        advance(0.5);
        if (ok) {
            EXPECT_TRUE(shown_views::was_shown("UIShop"));
            ASSERT_NE(UIShop::Instance(), nullptr);
            EXPECT_EQ(UIShop::Instance()->current_page(), UIShop::kTagIngot);
            EXPECT_FALSE(popup->isVisible());
        } else {
            EXPECT_TRUE(shown_views::shown().empty());
            EXPECT_TRUE(popup->isVisible());
        }
    }
}

TEST_F(PropBuyTest, RepliesOfThePurchase) {
    struct reply_case {
        const char* what;
        int status;
        const char* body;  // served instead of the route's answer; null: the bundled route
        std::vector<std::string> toasts;
        bool award, hidden;
        // Product 1 costs 20, so the bundled route leaves 60 - 20 = 40. The replaced answers do
        // not touch the state, and 60 remain even where the client reports success.
        int ingots_at_server;
    };
    // A success padded past the reply bound of 1 MiB.
    const std::string too_large =
        R"({"rescode":1,"resmsg":")" + std::string(hall_reply::kMaxReplyBytes, 'x') + R"(","resdata":{}})";
    // The award row comes first because it needs the bundled route, before other answers are added
    // over it. A rescode given as the text "1" counts as 0 and a message that is no text as empty,
    // hence the toast "(0)"; a refusal shows its message with the code in brackets. An award of
    // the wrong type does not undo the success.
    const reply_case cases[] = {
        {"award", 200, nullptr, {}, true, true, 40},
        // The rows below serve their own answers (a later route wins).
        {"success without award", 200, R"({"rescode":1,"resmsg":"","resdata":{}})", {"购买成功"}, false, true, 60},
        {"an award of the wrong type", 200, R"({"rescode":1,"resmsg":"","resdata":{"geted_award":"many"}})",
         {"购买成功"}, false, true, 60},
        {"not JSON", 200, "<html>", {"解析购买数据失败"}, false, false, 60},
        {"over the bound", 200, too_large.c_str(), {"解析购买数据失败"}, false, false, 60},
        {"JSON of wrong types", 200, R"({"rescode":"1","resmsg":7})", {"(0)"}, false, false, 60},
        {"failure", 500, "", {"购买失败,请稍后再试"}, false, false, 60},
        {"refusal", 200, R"({"rescode":3,"resmsg":"商品已下架"})", {"商品已下架(3)"}, false, false, 60},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        build_scene();
        server_->reset_state();
        if (c.body != nullptr) {
            // The handler runs later, on a request, so it holds copies of the text and the status
            // instead of referring to the row.
            const std::string body = c.body;
            const int status = c.status;
            server_->add_api_route("GET", kBuyPath, [body, status](const httplib::Request&, httplib::Response& response) {
                response.status = status;
                response.set_content(body, "application/json");
            });
        }
        // Set again for each row, because a successful purchase has the own values fetched anew,
        // which gives 40 after the award.
        g()->prop_map[2] = {2, 60, 0, 0};
        UIPropBuy* popup = show(1);
        ASSERT_NE(popup, nullptr);
        // Taken after the popup is shown, so that only fetches caused by the purchase are counted.
        const size_t props_before = server_->hits(kPropsPath);
        shown_views::clear();
        UIHinting::clear_shown();
        // Read before any frame runs: a fast reply may land in the first one.
        ASSERT_TRUE(engine::testing::tapWidget(popup->get_buy_button()));
        EXPECT_TRUE(UILoading::Instance()->isVisible());
        settle();
        EXPECT_FALSE(UILoading::Instance()->isVisible());
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(shown_views::was_shown("UIAward"), c.award);
        EXPECT_EQ(popup->isVisible(), !c.hidden);
        // A purchase fetches the own values again.
        EXPECT_EQ(server_->hits(kPropsPath) - props_before, c.hidden ? 1u : 0u);
        // The edit call is used for reading here: what the callback returns is handed back, and
        // the callback changes nothing.
        Json::Value ingots = server_->state().edit_user(kUser, [](devserver::WebUserEdit& edit) {
            return Json::Value(Json::Int64(edit.prop(2)));
        });
        EXPECT_EQ(ingots.asInt64(), c.ingots_at_server);
    }
}

TEST_F(PropBuyTest, TheServerRefusesWhatTheIngotsDoNotCover) {
    // The client believes in 60 ingots; the server's user has 10.
    server_->state().edit_user(kUser, [](devserver::WebUserEdit& edit) {
        // Only the server's side changes, so the client's check of 60 against a price of 20 passes
        // and the request is sent.
        edit.set_prop(2, 10);
        return Json::Value();
    });
    UIPropBuy* popup = show(1);
    ASSERT_NE(popup, nullptr);
    buy(popup);
    settle();
    // The 2 in brackets is the server's code for too few ingots.
    EXPECT_EQ(toasts(), (std::vector<std::string>{"元宝不足(2)"}));
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(PropBuyTest, ATopUpBuysItsOwnProductWhileAnotherIsShown) {
    // 30 ingots against a price of 50 start the top-up for product 2.
    g()->prop_map[2] = {2, 30, 0, 0};
    g()->products = {product("2003", 2, 3, 30, "三十元宝", "")};
    UIPropBuy* popup = show(2);
    ASSERT_NE(popup, nullptr);
    buy(popup);
    ASSERT_TRUE(shown_views::was_shown("UIPay"));
    // The popup is one shared instance, so this replaces the product behind the same pointer.
    show(1);
    EXPECT_EQ(popup->get_product().id, 1);
    // The payment confirmed: the payment popup calls back with the value it
    // was given.
    server_->state().edit_user(kUser, [](devserver::WebUserEdit& edit) {
        edit.set_prop(2, 60);
        return Json::Value();
    });
    // The id passed here decides what is bought, not the product on show. Product 2 leaves 60 - 50
    // = 10 at the server, while product 1 would leave 60 - 20 = 40.
    popup->on_call_back_buy(2, "");
    settle();
    Json::Value state = server_->state().edit_user(kUser, [](devserver::WebUserEdit& edit) {
        Json::Value out;
        out["ingots"] = Json::Int64(edit.prop(2));
        out["counter"] = Json::Int64(edit.prop(1020));
        return out;
    });
    EXPECT_EQ(state["ingots"].asInt64(), 10);  // product 2 costs 50
    EXPECT_EQ(server_->hits(kBuyPath), 1u);
}

TEST_F(PropBuyTest, OnePurchaseAtATimeWhileTheReplyIsHeld) {
    // The purchase's answer is held at the server until the test lets it go
    // (or 20 s of real time pass).
    auto held = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    // Shared ownership keeps the lock and the flag alive for the handler, which waits on another
    // thread and may outlast the test body after a failed assertion.
    auto released = std::make_shared<bool>(false);
    server_->add_api_route("GET", kBuyPath, [held, released](const httplib::Request&, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(held->first);
        // The flag is tested before the wait begins, so a release that comes earlier is not lost.
        held->second.wait_for(lock, std::chrono::seconds(20), [&] { return *released; });
        response.set_content(R"({"rescode":1,"resmsg":"","resdata":{}})", "application/json");
    });
    auto release = [held, released] {
        // The flag changes under the lock, so the change cannot slip in between the waiter's test
        // and its sleep.
        std::lock_guard<std::mutex> lock(held->first);
        *released = true;
        held->second.notify_all();
    };
    UIPropBuy* popup = show(1);
    ASSERT_NE(popup, nullptr);
    buy(popup);
    // From here on the request is known to have reached the server, so what follows happens while
    // its answer is held.
    ASSERT_TRUE(testkit::frames_until([this] { return server_->hits(kBuyPath) == 1; }));
    EXPECT_TRUE(popup->is_buying());
    UILoading* overlay = UILoading::Instance();
    ASSERT_NE(overlay, nullptr);
    // The overlay's lock follows the engine clock: after 11 s a tap hides it.
    advance(11);
    EXPECT_FALSE(overlay->lock());
    ASSERT_TRUE(tap(overlay->get_mask()));
    advance(0.3);
    EXPECT_FALSE(overlay->isVisible());
    // Both ways to a purchase are tried while the first is still open: the button and the callback
    // of a top-up.
    buy(popup);
    popup->on_call_back_buy(1, "");
    advance(0.5);
    EXPECT_EQ(server_->hits(kBuyPath), 1u);
    // An attempt that is turned away must not bring the overlay back either.
    EXPECT_FALSE(overlay->isVisible());
    // The held answer arrives; then buying works again.
    release();
    settle();
    EXPECT_FALSE(popup->is_buying());
    // One toast in total: the two attempts in between left no message of their own.
    EXPECT_EQ(toasts(), (std::vector<std::string>{"购买成功"}));
}

TEST_F(PropBuyTest, EventsOfShowingBuyingAndGoingToTheShop) {
    start_action_server();
    g()->prop_map[2] = {2, 60, 0, 0};
    UIPropBuy* popup = show(2);
    ASSERT_NE(popup, nullptr);
    buy(popup);
    settle();
    // The events carry the product's id, 2, not the prop's, 1020. The press is reported before the
    // finished purchase.
    EXPECT_EQ(all_events(), (std::vector<std::string>{R"(QNShowPropBuy [{"k":"qnfi_prop_id","v":2}])",
                                                      R"(QNLobbyButton [{"k":"qnfs_button_name","v":"BtnPropBuy"}])",
                                                      R"(QNFinishPropBuy [{"k":"qnfi_prop_id","v":2}])"}));
    // No description: nothing is reported.
    g()->prop_products.push_back(prop_product(9, 4444, 10, "无描述", "10元宝"));
    show(9);
    // The shortfall box's OK.
    g()->prop_map[2] = {2, 0, 0, 0};
    g()->products = {product("2001", 2, 1, 10, "十元宝", "")};  // too small to cover 50
    popup = show(2);
    buy(popup);
    advance(0.3);
    const std::vector<UIMessageBox*> boxes = testkit::main_root_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(tap(boxes[0]->get_ok()));
    advance(0.5);
    const std::vector<std::string> events = all_events();
    // The list runs on from the first part: three earlier events and four new ones. An event for
    // product 9 would make it eight and shift the entries checked below.
    ASSERT_EQ(events.size(), 7u) << testing::PrintToString(events);
    EXPECT_EQ(events[3], R"(QNShowPropBuy [{"k":"qnfi_prop_id","v":2}])");
    EXPECT_EQ(events[4], R"(QNLobbyButton [{"k":"qnfs_button_name","v":"BtnPropBuy"}])");
    EXPECT_EQ(events[5], R"(QNLobbyButton [{"k":"qnfs_button_name","v":"BtnPropBuyShop"}])");
    EXPECT_EQ(events[6], R"(QNShowShop [{"k":"qnfs_subpage","v":"PageShopIngot"}])");
}

}  // namespace
}  // namespace shop_test
