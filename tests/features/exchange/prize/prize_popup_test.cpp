// The redemption popup: its layouts by show type, the stock and cost texts,
// the shortage walk, opening by prize id (accepted, refused, HTTP 500, no
// server, unreadable), the contact replies and the contact read again on a
// save while the popup is hidden.
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "features/exchange/UIPropExchange.h"
#include "kit/closed_port.h"
#include "prize_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"

namespace prize_test {
namespace {

class PrizePopup : public PrizeTest {
protected:
    // Waits until the contact request a show may start has been answered, so callers see the final
    // labels. A helper that returns a value cannot use ASSERT, hence the EXPECT: after a failed
    // settle the test still goes on.
    UIPropExchange* show(const struct_exchange_data& x) {
        UIPropExchange::ShowPropExchange(x);
        EXPECT_TRUE(testkit::settle());
        return UIPropExchange::Instance();
    }
};

// The same popup is shown for one type after another, so each row also proves that nothing of the
// previous layout is left over.
TEST_F(PrizePopup, LayoutsByShowType) {
    server_->serve(kAddressPath, contact_reply("a", "13800138000", "b"), "application/json");
    struct layout_case {
        int show_type;
        Size size;
        Vec2 ok;
        bool alter, address_panel, phone_panel;
        // How many contact requests one show of this type adds, not the running total.
        size_t contact_requests;
    };
    // Type 1 needs no contact: the smaller popup, OK in the middle and no request. Type 2 shows
    // the phone panel, types 3 and 4 the address panel, and all three place the change button
    // opposite OK.
    const layout_case cases[] = {
        {1, Size(662, 464), Vec2(0, -137), false, false, false, 0},
        {2, Size(662, 530), Vec2(145, -189), true, false, true, 1},
        {3, Size(662, 530), Vec2(145, -189), true, true, false, 1},
        {4, Size(662, 530), Vec2(145, -189), true, true, false, 1},
        {1, Size(662, 464), Vec2(0, -137), false, false, false, 0},  // laid out anew after another type
    };
    // The server's count is not reset between rows, so the expected total is summed up here: 0, 1,
    // 2, 3 and again 3 after the last row.
    size_t requests = 0;
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.show_type);
        UIPropExchange* popup = show(prize(7, c.show_type, 5, {}));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->getSize(), c.size);
        // The title keeps 27 below the top edge, measured from the centre: 464 / 2 - 27 = 205 for
        // the small popup and 530 / 2 - 27 = 238 for the large one.
        EXPECT_EQ(popup->get_title()->getPosition(), Vec2(0, c.size.height / 2 - 27));
        EXPECT_TRUE(popup->get_ok_button()->isVisible());
        EXPECT_EQ(popup->get_ok_button()->getPosition(), c.ok);
        EXPECT_EQ(popup->get_alter_button()->isVisible(), c.alter);
        if (c.alter) {
            EXPECT_EQ(popup->get_alter_button()->getPosition(), Vec2(-145, -189));
        }
        EXPECT_EQ(popup->get_address_panel()->isVisible(), c.address_panel);
        EXPECT_EQ(popup->get_phone_panel()->isVisible(), c.phone_panel);
        requests += c.contact_requests;
        EXPECT_EQ(hits(kAddressPath), requests);
        // The cost is empty in each row, so there is nothing the player could be short of.
        EXPECT_FALSE(popup->get_shortage_label()->isVisible());
    }
    EXPECT_TRUE(shown_views::was_shown("UIPropExchange"));
}

TEST_F(PrizePopup, StockAndCostTexts) {
    struct stock_case {
        int left_num;
        const char* text;
        engine::Color3B colour;
    };
    // The rows stand at the limits: 21 is the first count shown as plenty, 20 and 1 are printed as
    // numbers, and 0 has its own text and colour. A negative stock is printed like a small count,
    // so -3 gives "-3个".
    const stock_case stocks[] = {
        {21, "充足", engine::Color3B(39, 199, 99)},   {1000, "充足", engine::Color3B(39, 199, 99)},
        {20, "20个", engine::Color3B(123, 56, 38)},   {1, "1个", engine::Color3B(123, 56, 38)},
        {0, "不足", engine::Color3B(216, 37, 8)},     {-3, "-3个", engine::Color3B(123, 56, 38)},
    };
    for (const stock_case& c : stocks) {
        SCOPED_TRACE(c.left_num);
        UIPropExchange* popup = show(prize(7, 1, c.left_num, {}));
        EXPECT_EQ(popup->get_stock_label()->getString(), c.text);
        EXPECT_EQ(popup->get_stock_label()->getColor(), c.colour);
    }
    // The text lists the props by descending id, the reverse of the map's own order: {1, 2, 1002}
    // is written as tickets, ingots, coins. An empty cost gives an empty text, without a stray
    // plus sign.
    const std::pair<std::map<int, int>, const char*> costs[] = {
        {{{2, 5}, {1002, 30}}, "奖券x30+元宝x5"},
        {{{1, 100}, {2, 5}, {1002, 30}}, "奖券x30+元宝x5+金币x100"},
        {{{1002, 7}}, "奖券x7"},
        {{}, ""},
    };
    for (const auto& [cost, text] : costs) {
        SCOPED_TRACE(text);
        EXPECT_EQ(show(prize(7, 1, 5, cost))->get_cost_label()->getString(), text);
    }
}

TEST_F(PrizePopup, TheShortageWalkSkipsTicketOnlyPrizes) {
    struct walk_case {
        const char* what;
        std::map<int, int> cost;
        int64_t ingots, tickets;
        const char* shortage;  // "" for none
    };
    // Entries are checked by ascending id and the first short one is named. With 5 ingots and 29
    // tickets, ingots pass (5 of 5) and tickets fail (29 of 30); with 4 and 0 both are short, but
    // prop 2 comes first. A cost of tickets alone shows no shortage even at 1 of 30, so OK stays
    // and can lead to the lottery page.
    const walk_case cases[] = {
        {"tickets short beside enough ingots", {{2, 5}, {1002, 30}}, 5, 29, "很遗憾，奖券不足，无法兑换"},
        {"the first short entry by ascending id", {{2, 5}, {1002, 30}}, 4, 0, "很遗憾，元宝不足，无法兑换"},
        {"everything held", {{2, 5}, {1002, 30}}, 5, 30, ""},
        {"ticket-only and short", {{1002, 30}}, 0, 1, ""},
        {"an empty cost", {}, 0, 0, ""},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The holdings must be set before the show, because that is when the shortage label and
        // the buttons are decided.
        hold(2, c.ingots);
        hold(1002, c.tickets);
        // Show type 3 has both an OK and a change button, so the test can see both disappear; type
        // 1 hides the change button in any case.
        UIPropExchange* popup = show(prize(7, 3, 5, c.cost));
        const bool short_of = std::string(c.shortage).size() > 0;
        EXPECT_EQ(popup->get_shortage_label()->isVisible(), short_of);
        if (short_of) {
            EXPECT_EQ(popup->get_shortage_label()->getString(), c.shortage);
        }
        EXPECT_EQ(popup->get_ok_button()->isVisible(), !short_of);
        EXPECT_EQ(popup->get_alter_button()->isVisible(), !short_of);
    }
}

TEST_F(PrizePopup, OpeningByIdShowsTheFetchedPrizeOrReportsWhy) {
    // In a reply the cost is a list of id and cnt pairs, while struct_exchange_data keeps it as a
    // map from id to count.
    const std::string accepted =
        R"({"rescode":1,"resmsg":"","resdata":{"id":77,"show_type":1,"logo":1202,"left_num":21,"name":"保温杯",)"
        R"("desc":"杯","cost_config":[{"id":2,"cnt":5}]}})";
    struct by_id_case {
        const char* what;
        int status;
        std::string body;
        bool shown;
        std::vector<std::string> toasts;
    };
    // A refusal is a reply with HTTP 200 and a rescode other than 1; its toast is the message with
    // the code behind it, "没有这个奖品(2)". Valid JSON whose resdata is a list counts as unreadable,
    // just like text that is no JSON.
    const by_id_case cases[] = {
        {"accepted", 200, accepted, true, {}},
        {"refused", 200, R"({"rescode":2,"resmsg":"没有这个奖品"})", false, {"没有这个奖品(2)"}},
        {"HTTP 500", 500, "", false, {"获取兑换数据失败,请稍后再试"}},
        {"not JSON", 200, "<html>", false, {"解析兑换数据失败"}},
        {"no object", 200, R"({"rescode":1,"resdata":[1]})", false, {"解析兑换数据失败"}},
    };
    for (const by_id_case& c : cases) {
        SCOPED_TRACE(c.what);
        server_->serve(kPrizePath, c.body, "application/json", c.status);
        // Toasts and shown views pile up until cleared, and the checks below compare the whole
        // lists.
        UIHinting::clear_shown();
        shown_views::clear();
        UIPropExchange::ShowPropExchangeById(77);
        EXPECT_TRUE(testkit::settle());
        UIPropExchange* popup = UIPropExchange::Instance();
        ASSERT_NE(popup, nullptr);
        // The id asked for is kept even when the fetch fails, and the popup exists then too, only
        // hidden.
        EXPECT_EQ(popup->get_requested_id(), 77);
        EXPECT_EQ(popup->isVisible(), c.shown);
        EXPECT_EQ(toasts(), c.toasts);
        if (c.shown) {
            EXPECT_EQ(popup->get_prize().name, "保温杯");
            EXPECT_EQ(popup->get_name_label()->getString(), "保温杯");
            EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIPropExchange shown"});
            // A failed fetch leaves a visible popup on screen, so the popup is hidden here for the
            // later rows that expect it hidden.
            popup->setVisible(false);
            advance(0.3);
        }
    }
    const std::vector<testkit::ReceivedRequest> seen = server_->requests(kPrizePath);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().query, "exchangeid=77&userid=10002");
}

// The two outcomes differ on purpose of the check: a refusal takes the visible popup down, while a
// failed request leaves it and its prize alone.
TEST_F(PrizePopup, ARefusedIdHidesAPopupAlreadyShownAndAFailureKeepsIt) {
    UIPropExchange* popup = show(prize(5, 1, 5, {}));
    server_->serveStatus(kPrizePath, 500);
    UIPropExchange::ShowPropExchangeById(9);
    EXPECT_TRUE(testkit::settle());
    EXPECT_TRUE(popup->isVisible());
    // Prize 9 was asked for, but without a reply the popup still holds prize 5, the one it
    // displays.
    EXPECT_EQ(popup->get_prize().id, 5);
    server_->serve(kPrizePath, R"({"rescode":3,"resmsg":"下架"})", "application/json");
    UIPropExchange::ShowPropExchangeById(9);
    EXPECT_TRUE(testkit::settle());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PrizePopup, WithoutAServerTheFetchFails) {
    testkit::closed_port closed;
    // Replaces the address for this test alone; SetUp fills the map anew for the next one. A
    // connection that cannot be made ends in the same toast as HTTP 500.
    g()->url_map[web_api::kExchangePrize] = "http://" + closed.host() + "/prize?exchangeid={EXCHANGEID}";
    UIPropExchange::ShowPropExchangeById(3);
    EXPECT_TRUE(testkit::settle());
    EXPECT_FALSE(UIPropExchange::Instance()->isVisible());
    EXPECT_EQ(toasts(), std::vector<std::string>{"获取兑换数据失败,请稍后再试"});
}

TEST_F(PrizePopup, ContactRepliesFillTheLabelsAndTheContact) {
    struct contact_case {
        const char* what;
        std::string body;
        bool complete, phone;
        const char* nickname;
    };
    // The encoded name decodes to "张三" and the address to "广东-1号". Fields of a wrong type are read
    // as empty texts and do not make the reply fail. The rows after the complete one also prove
    // that an older contact is cleared from the labels.
    const contact_case cases[] = {
        {"complete", contact_reply("%E5%BC%A0%E4%B8%89", "13800138000", "%E5%B9%BF%E4%B8%9C-1%E5%8F%B7"), true, true,
         "张三"},
        {"phone only", contact_reply("", "13800138000", ""), false, true, ""},
        {"none", contact_reply("", "", ""), false, false, ""},
        {"texts of another type", R"({"rescode":1,"resdata":{"nickname":5,"phone":[],"address":{}}})", false, false,
         ""},
    };
    for (const contact_case& c : cases) {
        SCOPED_TRACE(c.what);
        server_->serve(kAddressPath, c.body, "application/json");
        // Type 3 displays the address panel, yet a reply fills the mobile label and its hint as
        // well, so one showing is enough to check both sides.
        UIPropExchange* popup = show(prize(7, 3, 5, {}));
        EXPECT_EQ(popup->get_contact_nickname(), c.nickname);
        EXPECT_EQ(popup->get_receiver_label()->getString(), c.nickname);
        EXPECT_EQ(popup->get_receiver_label()->isVisible(), c.complete);
        EXPECT_EQ(popup->get_phone_label()->isVisible(), c.complete);
        EXPECT_EQ(popup->get_address_label()->isVisible(), c.complete);
        // Labels and hints exclude each other. The address side needs the complete contact and the
        // mobile side just the number, so the phone-only row shows the address hint next to a
        // filled mobile label.
        EXPECT_EQ(popup->get_address_hint()->isVisible(), !c.complete);
        EXPECT_EQ(popup->get_mobile_label()->isVisible(), c.phone);
        EXPECT_EQ(popup->get_phone_icon()->isVisible(), c.phone);
        EXPECT_EQ(popup->get_mobile_hint()->isVisible(), !c.phone);
        if (c.complete) {
            EXPECT_EQ(popup->get_contact_address(), "广东-1号");
            EXPECT_EQ(popup->get_address_label()->getString(), "广东-1号");
            EXPECT_EQ(popup->get_mobile_label()->getString(), "13800138000");
        }
    }
}

TEST_F(PrizePopup, ContactFailuresKeepTheLabels) {
    server_->serve(kAddressPath, contact_reply("a", "13800138000", "b"), "application/json");
    UIPropExchange* popup = show(prize(7, 3, 5, {}));
    // The -1 is no HTTP status but marks the row with a readable refusal, rescode 4. The 200 row
    // sends "x", which is not JSON: its toast carries no number, while the HTTP failure adds
    // "(500)".
    const std::pair<int, std::string> failures[] = {
        {500, "获取地址信息失败...(500)"}, {200, "获取地址信息失败..."}, {-1, "查询失败(4)"}};
    for (const auto& [status, toast] : failures) {
        SCOPED_TRACE(toast);
        if (status == -1) {
            server_->serve(kAddressPath, R"({"rescode":4,"resmsg":"查询失败"})", "application/json");
        } else {
            server_->serve(kAddressPath, "x", "text/plain", status);
        }
        UIHinting::clear_shown();
        // The message makes the popup read the contact again without a new show, so the labels
        // from the first reply are there to be kept.
        get_share_game_observer()->post("MSG_CHANGE_ADDRESS", nullptr);
        EXPECT_TRUE(testkit::settle());
        EXPECT_EQ(toasts(), std::vector<std::string>{toast});
        // The receiver from the first reply must survive all three failures, one after another.
        EXPECT_EQ(popup->get_receiver_label()->getString(), "a");
    }
}

TEST_F(PrizePopup, ASaveElsewhereReadsTheContactAgainWhileHidden) {
    server_->serve(kAddressPath, contact_reply("", "", ""), "application/json");
    UIPropExchange* popup = show(prize(7, 2, 5, {}));
    // Hiding the popup must not end its interest in the message; the fade gets 0.3 seconds to
    // finish before the contact changes.
    popup->setVisible(false);
    advance(0.3);
    server_->serve(kAddressPath, contact_reply("", "13900139000", ""), "application/json");
    get_share_game_observer()->post("MSG_CHANGE_ADDRESS", nullptr);
    EXPECT_TRUE(testkit::settle());
    // One request came from the show and one from the message, and the second must not bring the
    // popup back.
    EXPECT_EQ(hits(kAddressPath), 2u);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->get_mobile_label()->getString(), "13900139000");
    EXPECT_EQ(popup->get_contact_phone(), "13900139000");
}

}  // namespace
}  // namespace prize_test
