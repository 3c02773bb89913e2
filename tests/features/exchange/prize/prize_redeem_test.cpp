// Redeeming a prize: the order of the checks (stock, cost, contact), the
// contact questions and the popups their confirmation opens, a contact
// reply still held at the server, and what a redemption reply shows.
#include <string>
#include <vector>

#include "features/exchange/UIAddressPhone.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIExchange.h"
#include "features/exchange/UIPropExchange.h"
#include "kit/log_capture.h"
#include "prize_fixture.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace prize_test {
namespace {

constexpr const char kAddressQuestion[] = "我们还不知道您的收货地址，是否填写？";
constexpr const char kPhoneQuestion[] = "我们还不知道您的手机号码，是否填写？";
// Decodes to the name "张三", the phone number and the address "广东-1号", a contact with nothing
// missing.
const std::string kFullContact = contact_reply("%E5%BC%A0%E4%B8%89", "13800138000", "%E5%B9%BF%E4%B8%9C-1%E5%8F%B7");

// The message box shown last under the main layer; null when none is.
UIMessageBox* shown_box() {
    // The walk does not stop at the first match, so of several visible boxes the last one in
    // live_views wins.
    UIMessageBox* out = nullptr;
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* box = dynamic_cast<UIMessageBox*>(view);
        // Views of other kinds fail the cast and are skipped, as are boxes that are hidden or not
        // attached below the main layer.
        if (box != nullptr && box->isVisible() && UIBaseView::is_under_main(box)) out = box;
    }
    return out;
}

class PrizeRedeem : public PrizeTest {
protected:
    UIPropExchange* show(const struct_exchange_data& x) {
        UIPropExchange::ShowPropExchange(x);
        EXPECT_TRUE(testkit::settle());
        return UIPropExchange::Instance();
    }
    // The settle waits for the reply to a redemption, so toasts and hit counts are final on
    // return. When OK cannot be tapped the assertion leaves this helper only, and the caller's
    // later checks still run.
    void press_ok(UIPropExchange* popup) {
        ASSERT_TRUE(tap(popup->get_ok_button()));
        EXPECT_TRUE(testkit::settle());
    }
};

TEST_F(PrizeRedeem, TheChecksInTheirOrder) {
    // The redemption is refused in each row, so a request that gets through shows up as the toast
    // "稍后(5)" and the popup stays open for the last check of the loop.
    server_->serve(kRedeemPath, R"({"rescode":5,"resmsg":"稍后"})", "application/json");
    struct check_case {
        const char* what;
        struct_exchange_data prize;
        int64_t ingots, tickets;
        bool right;
        std::string contact;
        std::vector<std::string> toasts;
        const char* question;  // "" for none
        bool lottery;
        size_t redemptions;
    };
    // The stock is checked first: the cost turns short only after the show.
    const check_case cases[] = {
        {"no stock before any cost check", prize(1, 1, 0, {{2, 5}}), 4, 0, true, kFullContact,
         {"当前库存不足，请稍后再试..."}, "", false, 0},
        {"a negative stock", prize(1, 1, -1, {}), 0, 0, true, kFullContact, {"当前库存不足，请稍后再试..."}, "", false, 0},
        {"a ticket-only prize short of tickets opens the lottery page", prize(1, 1, 5, {{1002, 30}}), 0, 29, true,
         kFullContact, {}, "", true, 0},
        {"a game prop never asks for a contact", prize(1, 1, 5, {{1002, 30}}), 0, 30, false, contact_reply("", "", ""),
         {"稍后(5)"}, "", false, 1},
        {"goods without the right bit", prize(1, 3, 5, {}), 0, 0, false, kFullContact, {}, kAddressQuestion, false, 0},
        {"goods with the bit and no phone", prize(1, 4, 5, {}), 0, 0, true,
         contact_reply("%E5%BC%A0%E4%B8%89", "", "a"), {}, kAddressQuestion, false, 0},
        {"goods with the bit and the whole contact", prize(1, 3, 5, {}), 0, 0, true, kFullContact, {"稍后(5)"}, "",
         false, 1},
        {"phone credit without a number", prize(1, 2, 5, {}), 0, 0, true, contact_reply("a", "", "b"), {},
         kPhoneQuestion, false, 0},
        {"phone credit with a number, no right bit asked", prize(1, 2, 5, {}), 0, 0, false,
         contact_reply("", "13800138000", ""), {"稍后(5)"}, "", false, 1},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Five ingots cover the cost during the show, which keeps the OK button visible; the row's
        // own count is set afterwards. In the first row 5 turns into 4 against a cost of 5, and
        // the stock toast must still win.
        hold(2, 5);
        // Tickets can be short from the start, since a ticket-only cost does not hide the OK
        // button.
        hold(1002, c.tickets);
        // Without the right bit even a complete contact leads to the address question for goods.
        // Phone credit does not look at the bit, only at the number.
        g()->self_user_data.user_right = c.right ? UIPropExchange::kContactRight : 0;
        // Must be in place before the show, because the show is what requests the contact.
        server_->serve(kAddressPath, c.contact, "application/json");
        UIPropExchange* popup = show(c.prize);
        hold(2, c.ingots);
        UIHinting::clear_shown();
        shown_views::clear();
        // Hits add up over the rows, so only the difference across the press belongs to this one.
        const size_t before = hits(kRedeemPath);
        press_ok(popup);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(hits(kRedeemPath) - before, c.redemptions);
        UIMessageBox* box = shown_box();
        EXPECT_EQ(box != nullptr, std::string(c.question).size() > 0);
        if (box != nullptr) {
            EXPECT_EQ(box->get_message_label()->getString(), c.question);
            EXPECT_EQ(box->get_title(), "提示");
            EXPECT_EQ(box->get_kind(), 1);
            // Closed without confirming, so that no contact popup opens and shown_box does not
            // find this box again in the next row.
            box->setVisible(false);
            advance(0.5);
        }
        EXPECT_EQ(shown_views::was_shown("UILottery"), c.lottery);
        if (c.lottery) {
            EXPECT_EQ(UILottery::current()->get_mode(), 1);
            // The lottery page has to go before the next row taps the prize popup.
            UILottery::current()->setVisible(false);
            advance(0.5);
        }
        // Neither a failed check nor a refused redemption closes the popup.
        EXPECT_TRUE(popup->isVisible());
    }
}

TEST_F(PrizeRedeem, ACostPropShortAfterTheShowNamesIt) {
    hold(2, 5);
    hold(1002, 30);
    // Shown once, with both props held in full. Showing it again inside the loop with too little
    // would hide the OK button that the loop presses.
    UIPropExchange* popup = show(prize(1, 1, 5, {{2, 5}, {1002, 30}}));
    // At 4 of 5 ingots the toast names the ingots. At 29 of 30 tickets the lottery page opens
    // without a toast, even though this cost asks for ingots too.
    const std::pair<std::pair<int64_t, int64_t>, const char*> cases[] = {{{4, 30}, "元宝不足，无法兑换"}, {{5, 29}, ""}};
    for (const auto& [held, toast] : cases) {
        SCOPED_TRACE(toast);
        hold(2, held.first);
        hold(1002, held.second);
        UIHinting::clear_shown();
        shown_views::clear();
        press_ok(popup);
        const bool lottery = std::string(toast).empty();
        EXPECT_EQ(toasts(), lottery ? std::vector<std::string>{} : std::vector<std::string>{toast});
        EXPECT_EQ(shown_views::was_shown("UILottery"), lottery);
    }
}

TEST_F(PrizeRedeem, ConfirmingAQuestionOrTheChangeButtonOpensTheContactPopup) {
    // An empty contact makes the OK button ask its question for each of the three show types.
    server_->serve(kAddressPath, contact_reply("", "", ""), "application/json");
    const std::pair<int, const char*> cases[] = {{2, "UIAddressPhone"}, {3, "UIChangeAddress"}, {4, "UIChangeAddress"}};
    for (const auto& [show_type, name] : cases) {
        SCOPED_TRACE(name);
        // Both ways must end in the same popup: OK asks first and opens it on confirmation, while
        // the change button opens it at once.
        for (bool by_question : {true, false}) {
            UIPropExchange* popup = show(prize(1, show_type, 5, {}));
            shown_views::clear();
            if (by_question) {
                press_ok(popup);
                ASSERT_NE(shown_box(), nullptr);
                ASSERT_TRUE(tap(shown_box()->get_ok()));
                advance(0.5);
            } else {
                ASSERT_TRUE(tap(popup->get_alter_button()));
            }
            EXPECT_TRUE(testkit::settle());
            EXPECT_TRUE(shown_views::was_shown(name)) << by_question;
            // Whichever contact popup opened is hidden again, so that the next round can tap the
            // prize popup beneath it.
            if (UIAddressPhone* phone = UIAddressPhone::Instance(); phone->isVisible()) phone->setVisible(false);
            if (UIChangeAddress* address = UIChangeAddress::Instance(); address->isVisible()) address->setVisible(false);
            advance(0.5);
        }
    }
}

TEST_F(PrizeRedeem, WhileTheContactReplyIsHeldTheContactCountsAsMissing) {
    server_->serve(kAddressPath, kFullContact, "application/json");
    g()->self_user_data.user_right = UIPropExchange::kContactRight;
    UIPropExchange* popup = show(prize(1, 3, 5, {}));
    // Makes sure the first reply was really taken over; otherwise the empty address checked later
    // would prove nothing.
    ASSERT_FALSE(popup->get_contact_address().empty());
    // The next show's contact request stays at the server: the labels still
    // show the earlier reply, but the contact of this showing is unknown.
    server_->serveStall(kAddressPath);
    // Called directly and not through show(), whose settle would wait for a reply that the server
    // is holding back.
    UIPropExchange::ShowPropExchange(prize(2, 3, 5, {}));
    // The first show made request 1; the second hit proves that the new request has reached the
    // server and is waiting there.
    ASSERT_TRUE(server_->waitForHits(kAddressPath, 2));
    advance(0.2);
    EXPECT_EQ(popup->get_receiver_label()->getString(), "张三");
    EXPECT_TRUE(popup->get_contact_address().empty());
    // The busy overlay can be tapped away once its lock has passed.
    advance(UILoading::kLockSeconds + 1);
    // This tap may only dismiss the busy overlay, so its result is ignored and OK is tapped once
    // more if no question has come up.
    tap(popup->get_ok_button());
    advance(0.5);
    if (shown_box() == nullptr) tap(popup->get_ok_button());
    advance(0.5);
    ASSERT_NE(shown_box(), nullptr);
    EXPECT_EQ(shown_box()->get_message_label()->getString(), kAddressQuestion);
    // The older contact was complete and the right bit is set, so using it by mistake would have
    // sent a redemption.
    EXPECT_EQ(hits(kRedeemPath), 0u);
    // Ends the held request. TearDown stops the server a second time.
    server_->stop();
}

TEST_F(PrizeRedeem, WhatARedemptionReplyShows) {
    struct reply_case {
        const char* what;
        int status;
        std::string body;
        std::vector<std::string> toasts;
        bool award, closed;
    };
    struct_prop_describe counter;
    counter.id = 1020;
    counter.name = "记牌器";
    // The reward in the first row is prop 1020, which SetUp does not describe.
    g()->prop_describes[1020] = counter;
    // A rescode of 1 closes the popup and turns the centre to its records, whatever else the reply
    // holds. The third row expects one toast with an empty text, which is not the same as no
    // toast. Refusals and failures leave both the popup and the centre's tab as they were.
    const reply_case cases[] = {
        {"a reward", 200, R"({"rescode":1,"resdata":{"geted_award":{"prop_award":[{"id":1020,"cnt":3}]},"sharemsg":"x"}})",
         {}, true, true},
        {"goods: the share text", 200, R"({"rescode":1,"resdata":{"sharemsg":"兑换成功"}})", {"兑换成功"}, false, true},
        {"nothing to show: an empty toast", 200, R"({"rescode":1,"resdata":{}})", {""}, false, true},
        {"refused", 200, R"({"rescode":4,"resmsg":"道具不足"})", {"道具不足(4)"}, false, false},
        {"HTTP 500", 500, "", {"兑换失败,请稍后再试"}, false, false},
        {"not JSON", 200, "<html>", {"解析兑换数据失败"}, false, false},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        server_->serve(kRedeemPath, c.body, "application/json", c.status);
        // Shown anew in each round, because a successful redemption has closed it.
        UIPropExchange* popup = show(prize(9, 1, 5, {}));
        // The centre (built hidden) on its first tab: a redemption turns it
        // to the order history.
        UIExchange* centre = UIExchange::Instance();
        ASSERT_NE(centre, nullptr);
        // Has to be repeated for each row: the successful ones leave the centre on kRecordTab,
        // while the failing ones expect to find kPropTab untouched.
        centre->SwitchItem(UIExchange::kPropTab, 0);
        UIHinting::clear_shown();
        shown_views::clear();
        press_ok(popup);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(shown_views::was_shown("UIAward"), c.award);
        EXPECT_EQ(popup->isVisible(), !c.closed);
        EXPECT_EQ(centre->GetCurrItem(), c.closed ? UIExchange::kRecordTab : UIExchange::kPropTab);
        EXPECT_FALSE(centre->isVisible());
        // Requests from earlier rows stay in the list, so the last entry is this one. It carries
        // the prize id 9 and its show type 1.
        EXPECT_EQ(server_->requests(kRedeemPath).back().query, "exchangeid=9&showtype=1");
        if (c.award) {
            // The award popup would otherwise still be up when the next row taps OK.
            UIAward::Instance()->setVisible(false);
            advance(0.5);
        }
    }
}

TEST_F(PrizeRedeem, TheContactNeverReachesTheLog) {
    // Created before the first request, so the capture covers the contact reply as well as the
    // redemption.
    testkit::log_capture log;
    server_->serve(kAddressPath, kFullContact, "application/json");
    server_->serve(kRedeemPath, R"({"rescode":1,"resdata":{"sharemsg":"ok"}})", "application/json");
    g()->self_user_data.user_right = UIPropExchange::kContactRight;
    press_ok(show(prize(1, 3, 5, {})));
    // Guards the loop below: if the redemption had stopped at a question, a log without the
    // contact would say little.
    ASSERT_EQ(hits(kRedeemPath), 1u);
    // Both forms are searched, the decoded texts and the start of their percent-encoded spelling,
    // so a logged URL or raw reply body is caught too. The short pieces also find a contact that
    // was logged only in part.
    for (const char* secret : {"张三", "13800138000", "%E5%BC%A0", "1号", "%E5%B9%BF"}) {
        EXPECT_FALSE(log.contains(secret)) << secret << "\n" << log.joined();
    }
}

}  // namespace
}  // namespace prize_test
