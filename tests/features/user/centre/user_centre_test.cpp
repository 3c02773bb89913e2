// The user centre and its profile page: the tabs and their places, the red
// dots of the props and dress tabs over the markers and the feature bit,
// the popup of each scene, the profile's rows over the feature bits, the
// noble area, the phone text, the popup each button reaches, and the WeChat
// binding with each of its answers.
#include <cstdio>

#include "account/account_fixture.h"
#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/texture.h"
#include "core/feature_bits.h"
#include "features/activity/UILottery.h"
#include "features/user/UINoble.h"
#include "features/user/UIUserCenter.h"
#include "features/user/UIUserInfo.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "kit/shown_views.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILoading.h"
#include "web/UIWebImage.h"
#include "features/shop/popup/shop_screen.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;

// The id also stands written out in the expected text "游戏ID:10001" and in the marker keys built
// from it, such as qndata_show_prop_10001, so a change here must be carried to that text.
constexpr uint32_t kUser = 10001;

// The tests share one pattern: set the words, markers, rights or props in g(), call new_scene() so
// that a centre is built from them, then open a tab and fetch the page again. A page or centre
// pointer belongs to its scene, so none is carried over a new_scene().
class UserCentre : public AccountTest {
protected:
    // Runs after the base set-up, so a test that needs these values, or its own, at the centre's
    // creation calls new_scene() first.
    void SetUp() override {
        AccountTest::SetUp();
        // A fixed server time keeps the noble windows of set_active_noble() on known ground: they
        // are reckoned 100 and 200 seconds around it.
        g()->set_server_time(1000000);
        g()->set_local_module();
        // Every test starts with no feature bit set and switches on just the bits it names.
        g()->set_server_words(0, 0, 0, 0);
        struct_global_user_data& self = g()->self_user_data;
        self.user_id = kUser;
        self.account = "demo1";
        // The nickname is stored as GBK while the labels are compared with UTF-8 text, so the
        // profile test also covers the conversion back.
        self.nickname = class_tools::utf2gbk("演示玩家一");
        self.face_sex = 1;
        self.phone = "13800000001";
        g()->noble_table.clear();
        // The least payment of levels 1 to 8. A level holds from its own sum up to the next one:
        // 600 lies between 500 and 1000 and so gives level 3.
        const int64_t minpay[] = {6, 100, 500, 1000, 2000, 3000, 5000, 8000};
        for (int level = 1; level <= 8; ++level) {
            struct_noble_data noble;
            noble.id = level;
            noble.minpay = static_cast<int32_t>(minpay[level - 1]);
            g()->noble_table.push_back(noble);
        }
        // Nothing paid means level 0; NobleArea raises this value where it needs a level.
        g()->set_prop_value_by_id(UINoble::kPaidValue, 0);
    }
    // g() outlives a single test, so the noble table and the feature words are emptied before the
    // base fixture is taken down.
    void TearDown() override {
        g()->noble_table.clear();
        g()->set_server_words(0, 0, 0, 0);
        AccountTest::TearDown();
    }
    // Posted messages wait in a queue until update() runs. The loop goes on until nothing is
    // pending, so messages posted by a handler are delivered too; a handler that reposts its own
    // message without end would hang the test.
    static void pump_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    // The pattern must hold exactly one %d, which takes the user id. The key has to stay under 64
    // characters, or snprintf would cut it and another key would be set.
    static void set_marker(const char* pattern, int value) {
        char key[64];
        std::snprintf(key, sizeof key, pattern, static_cast<int>(kUser));
        g()->set_config_value(key, value);
    }
    // Opens the centre on a tab as the callers do.
    UIUserCenter* open(int tab) {
        // The centre is shown first and switched second, and the 0.3 seconds let the opening run
        // before anything is checked. The result is null when there is no centre.
        UIUserCenter::ShowUserCenter();
        UIUserCenter* centre = UIUserCenter::Instance();
        if (centre != nullptr) centre->SwitchItem(tab, 0);
        advance(0.3);
        return centre;
    }
    // Gives null both without a centre and when page 0 is of another type, so callers assert on it
    // before use.
    UIUserInfo* profile() {
        UIUserCenter* centre = UIUserCenter::Instance();
        return centre != nullptr ? dynamic_cast<UIUserInfo*>(centre->get_page(0)) : nullptr;
    }
    // A button without a texture gives an empty path, which makes the picture checks fail with a
    // message instead of crashing.
    static std::string normal_file(UIButtonEx* button) {
        engine::Texture2D* texture = button->getNormalRenderer()->getTexture();
        return texture != nullptr ? texture->getPath() : std::string();
    }
    // A new scene, so that the next centre is built with the present bits.
    void new_scene() {
        build_scene();
        advance(0.1);
    }
    // With the server time at 1000000, active gives a window from 999900 to 1000100, and lapsed
    // one from 999800 to 999900. Lapsed therefore means held but over, which is not the same as
    // never held.
    void set_active_noble(bool active) {
        // Going through uint32_t first keeps the time from turning negative when it is widened to
        // 64 bits.
        const int64_t now = static_cast<uint32_t>(g()->get_server_time());
        g()->set_group_prop_data(UINoble::kActiveStatus, 1, active ? now - 100 : now - 200,
                                 active ? now + 100 : now - 100);
    }
};

TEST_F(UserCentre, TabsPagesAndContext) {
    UIUserCenter* centre = UIUserCenter::Instance();
    ASSERT_NE(centre, nullptr);
    EXPECT_FALSE(centre->isVisible());
    // Both variables start with values other than the expected -1 and empty text, so the checks
    // prove that page_context() writes them even while no tab has been entered.
    int context = 0;
    std::string text = "x";
    EXPECT_TRUE(centre->page_context(context, text));
    EXPECT_EQ(context, -1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(centre->getSize().width, 906);
    EXPECT_EQ(centre->getSize().height, 582);
    // The tabs stand 80 apart, from 186 down to -54.
    const float tab_y[] = {186, 106, 26, -54};
    ASSERT_EQ(centre->get_buttons().size(), 4u);
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(centre->get_buttons()[static_cast<size_t>(tab)]->getPosition(), engine::Vec2(-353, tab_y[tab]));
        ASSERT_NE(centre->get_page(tab), nullptr);
        EXPECT_EQ(centre->get_page(tab)->getPosition(), engine::Vec2(-283, -291));
    }
    EXPECT_NE(dynamic_cast<UIUserInfo*>(centre->get_page(0)), nullptr);
    // Each tab opens and reports itself; entering twice (switch, then the
    // opening) leaves the page as one entry would.
    for (int tab : {0, 1, 2, 3, 0}) {
        SCOPED_TRACE(tab);
        // Hiding the centre first makes each round a real opening. The record is then cleared, so
        // the one entry expected below can come only from open().
        centre->setVisible(false);
        advance(0.3);
        shown_views::clear();
        // Opening again reuses the centre of the scene; only a new scene replaces it.
        EXPECT_EQ(open(tab), centre);
        EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIUserCenter shown"});
        EXPECT_EQ(centre->GetCurrItem(), tab);
        EXPECT_TRUE(centre->get_page(tab)->isVisible());
        EXPECT_TRUE(centre->page_context(context, text));
        EXPECT_EQ(context, tab);
    }
    EXPECT_EQ(profile()->get_game_id()->getString(), "游戏ID:10001");
    // A new scene gives a new, hidden centre before any tab.
    new_scene();
    // The instance is asked for anew because the earlier pointer belongs to the scene that was
    // just replaced.
    UIUserCenter* again = UIUserCenter::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(again->GetCurrItem(), -1);
}

TEST_F(UserCentre, RedDotsOverMarkersAndTheFeatureBit) {
    struct dot_case {
        const char* what;
        uint32_t module;
        int prop_marker, dress_marker;
        bool prop_dot, dress_dot;              // at creation
        bool prop_after, dress_after;          // after "MSG_UPDATE_TIP_PACKAGE"
    };
    // At creation the props dot needs marker 1 and bit 256, while the dress dot needs only its
    // marker. The message looks at the markers alone, so in the second case the props dot goes
    // from off to on without the bit. A marker of 2 counts as no marker.
    const dot_case cases[] = {
        {"both markers, bit 256", 256, 1, 1, true, true, true, true},
        {"both markers, no bit", 0, 1, 1, false, true, true, true},
        {"marker 2", 256, 2, 2, false, false, false, false},
        {"no markers", 256, 0, 0, false, false, false, false},
    };
    for (const dot_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->set_server_words(0, c.module, 0, 0);
        set_marker("qndata_show_prop_%d", c.prop_marker);
        set_marker("qndata_show_dress_%d", c.dress_marker);
        // Words and markers must be in place by now, since the dots checked first are those set
        // while the centre is built.
        new_scene();
        UIUserCenter* centre = UIUserCenter::Instance();
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->get_props_button()->get_tips(), c.prop_dot);
        EXPECT_EQ(centre->get_dress_button()->get_tips(), c.dress_dot);
        get_share_game_observer()->post("MSG_UPDATE_TIP_PACKAGE", nullptr);
        // post() only queues the message; without the pump the checks below would still see the
        // dots from creation.
        pump_bus();
        EXPECT_EQ(centre->get_props_button()->get_tips(), c.prop_after);
        EXPECT_EQ(centre->get_dress_button()->get_tips(), c.dress_after);
        // Markers cleared: the message takes the dots away.
        set_marker("qndata_show_prop_%d", 0);
        set_marker("qndata_show_dress_%d", 0);
        get_share_game_observer()->post("MSG_UPDATE_TIP_PACKAGE", nullptr);
        pump_bus();
        EXPECT_FALSE(centre->get_props_button()->get_tips());
        EXPECT_FALSE(centre->get_dress_button()->get_tips());
    }
}

TEST_F(UserCentre, ProfileRowsFollowTheFeatureBits) {
    // The heights are checked for hidden rows as well, so a row keeps its computed place whether
    // or not it is shown.
    struct layout_case {
        const char* what;
        uint32_t auth, module;
        float charm_y, praise_y, wechat_y;
        bool lottery, phone, wechat, add, realname, password;
        engine::Vec2 first_button;  // the real-name button, else the password button
    };
    // Rows lie 55 apart. The lottery row (bit 256) pushes charm, praise and WeChat down by one
    // step, and the phone row (bit 1) pushes WeChat down by one more: 195 with neither, 140 with
    // either one, 85 with both.
    const layout_case cases[] = {
        {"nothing", 0, 0, 305, 250, 195, false, false, false, false, false, false, {155, 160}},
        {"lottery", 0, 256, 250, 195, 140, true, false, false, false, false, false, {155, 160}},
        {"phone and wechat", 0, 1 | 2, 305, 250, 140, false, true, true, false, false, false, {155, 160}},
        {"all rows", 2, 256 | 1 | 2 | 1024 | 0x100000, 250, 195, 85, true, true, true, true, true, true, {155, 160}},
        {"password alone", 2, 0, 305, 250, 195, false, false, false, false, false, true, {155, 160}},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->set_server_words(c.auth, c.module, 0, 0);
        new_scene();
        open(0);
        UIUserInfo* page = profile();
        ASSERT_NE(page, nullptr);
        EXPECT_FLOAT_EQ(page->get_charm()->getPosition().y, c.charm_y);
        EXPECT_FLOAT_EQ(page->get_praise()->getPosition().y, c.praise_y);
        EXPECT_FLOAT_EQ(page->get_wechat()->getPosition().y, c.wechat_y);
        EXPECT_EQ(page->get_lottery_frame()->isVisible(), c.lottery);
        EXPECT_EQ(page->get_phone()->isVisible(), c.phone);
        EXPECT_EQ(page->get_phone_bind()->isVisible(), c.phone);
        EXPECT_EQ(page->get_wechat()->isVisible(), c.wechat);
        EXPECT_EQ(page->get_wechat_bind()->isVisible(), c.wechat);
        // The two add buttons are not created at all when switched off, unlike the other controls
        // here, which exist but are hidden. Code that uses them has to check for null.
        EXPECT_EQ(page->get_gold_add() != nullptr, c.add);
        EXPECT_EQ(page->get_ingot_add() != nullptr, c.add);
        EXPECT_EQ(page->get_realname_fill()->isVisible(), c.realname);
        // The info button takes the place of the fill button only for a user with the real-name
        // right, which no case here grants.
        EXPECT_FALSE(page->get_realname_info()->isVisible());
        EXPECT_EQ(page->get_password()->isVisible(), c.password);
        // The upper place at y 160 goes to the real-name button when there is one and the password
        // button moves down to 80; alone, the password button takes the upper place.
        if (c.realname) {
            EXPECT_EQ(page->get_realname_fill()->getPosition(), c.first_button);
            EXPECT_EQ(page->get_password()->getPosition(), engine::Vec2(155, 80));
        } else if (c.password) {
            EXPECT_EQ(page->get_password()->getPosition(), c.first_button);
        }
        EXPECT_EQ(page->get_account()->getString(), "账号:demo1");
        EXPECT_EQ(page->get_nickname()->getString(), "演示玩家一");
        EXPECT_EQ(page->get_wechat()->getString(), "未绑定");
    }
}

TEST_F(UserCentre, NobleArea) {
    struct noble_case {
        const char* what;
        int64_t paid;
        bool active;
        uint32_t module2;
        bool shown;
        std::string level_text;  // "" hidden
        bool marker;
        engine::Vec2 noble, arrow;
        int movement;
    };
    // A payment of 600 is level 3. While the status runs, the level text shows; once it has
    // lapsed, the text gives way to the marker and the arrow moves from x 216 to 223. Without bit
    // 64 the whole area is hidden, yet the positions are still those of an active noble.
    const noble_case cases[] = {
        {"level 0", 0, false, 64, true, "", false, {114, 453}, {184, 444}, 0},
        {"level 3 active", 600, true, 64, true, "贵族3", false, {84, 453}, {216, 445}, 0},
        {"level 3 lapsed", 600, false, 64, true, "", true, {84, 453}, {223, 445}, 1},
        {"level 3, no noble bit", 600, true, 0, false, "", false, {84, 453}, {216, 445}, 0},
    };
    for (const noble_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->set_server_words(0, 0, c.module2, 0);
        g()->set_prop_value_by_id(UINoble::kPaidValue, c.paid);
        // The payment and the status window are set before the new scene, so the page is built and
        // opened with both in place.
        set_active_noble(c.active);
        new_scene();
        open(0);
        UIUserInfo* page = profile();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->get_noble()->isVisible(), c.shown);
        EXPECT_EQ(page->get_noble_arrow()->isVisible(), c.shown);
        EXPECT_EQ(page->get_noble_level()->isVisible(), !c.level_text.empty());
        if (!c.level_text.empty()) {
            EXPECT_EQ(page->get_noble_level()->getString(), c.level_text);
        }
        EXPECT_EQ(page->get_noble_marker()->isVisible(), c.marker);
        EXPECT_EQ(page->get_noble()->getPosition(), c.noble);
        EXPECT_EQ(page->get_noble_arrow()->getPosition(), c.arrow);
        if (c.marker) {
            EXPECT_EQ(page->get_noble_marker()->getPosition(), engine::Vec2(148, 448));
        }
        const std::string arrow = normal_file(page->get_noble_arrow());
        // The arrow's picture depends on the payment and not on the status: a lapsed noble keeps
        // the same picture as an active one, and only level 0 has the other.
        EXPECT_NE(arrow.find(c.paid == 0 ? "btn_go_right_2.png" : "btn_go_right_1.png"), std::string::npos);
        (void)c.movement;
    }
}

TEST_F(UserCentre, PhoneTexts) {
    struct phone_case {
        const char* phone;
        const char* shown;
        const char* bind_picture;
    };
    // Only a text of exactly 11 digits is masked, keeping the first three and the last four. Ten
    // digits, or 11 characters with a letter among them, are shown as they are. The bind picture
    // depends only on whether the text is empty.
    const phone_case cases[] = {
        {"13800000001", "138****0001", "btn_bind_2.png"},
        {"1380000000", "1380000000", "btn_bind_2.png"},
        {"1380000000a", "1380000000a", "btn_bind_2.png"},
        {"", "未填写", "btn_bind_1.png"},
    };
    // Bit 1 switches the phone row on. One page serves all the cases, so the row has to follow
    // each change of the user data without being rebuilt.
    g()->set_server_words(0, 1, 0, 0);
    new_scene();
    open(0);
    UIUserInfo* page = profile();
    ASSERT_NE(page, nullptr);
    for (const phone_case& c : cases) {
        SCOPED_TRACE(c.phone);
        EXPECT_EQ(UIUserInfo::phone_text(c.phone), c.shown);
        g()->self_user_data.phone = c.phone;
        // The changed phone reaches the open page through the observer's queue, hence the pump
        // before the label is read.
        g()->update_user_data();
        pump_bus();
        EXPECT_EQ(page->get_phone()->getString(), c.shown);
        EXPECT_NE(normal_file(page->get_phone_bind()).find(c.bind_picture), std::string::npos);
        EXPECT_TRUE(page->get_phone()->isVisible());
    }
}

TEST_F(UserCentre, EachButtonReachesItsPopup) {
    g()->set_server_words(2, 256 | 1 | 2 | 1024 | 0x100000, 64, 0);
    new_scene();
    // Each button is given as a function because the page is built anew for every case and a
    // stored pointer would be out of date. The lambdas name Widget* as their return type, since
    // the getters return other button types and the pointer's signature must match exactly.
    struct button_case {
        const char* what;
        uint32_t rights;
        engine::ui::Widget* (*button)(UIUserInfo*);
        std::vector<std::string> screen;
    };
    // The rights decide between popups as well as buttons: the same phone button opens UIPhoneBind
    // without kPhoneRight and UIPhoneChange with it. Gold and ingot open the same shop on pages 0
    // and 1.
    const button_case cases[] = {
        {"noble", 0, [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_noble_arrow(); }, {"UINoble shown"}},
        {"real name to fill", 0, [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_realname_fill(); },
         {"UIRealName shown"}},
        {"real name verified", UIUserInfo::kRealNameRight,
         [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_realname_info(); }, {"UIShowRealName shown"}},
        {"password", 0, [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_password(); },
         {"UIChangePassword shown"}},
        {"nickname", 0, [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_nickname_button(); },
         {"UIChangeName shown"}},
        {"gold", 0, [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_gold_add(); },
         {"UIShop shown", "UIShop page 0"}},
        {"ingot", 0, [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_ingot_add(); },
         {"UIShop shown", "UIShop page 1"}},
        // The ticket page opens in the lobby, where tasks earn tickets.
        {"lottery", 0, [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_lottery_button(); },
         {"UILottery shown"}},
        {"phone to bind", 0, [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_phone_bind(); },
         {"UIPhoneBind shown"}},
        {"phone to change", UIUserInfo::kPhoneRight,
         [](UIUserInfo* p) -> engine::ui::Widget* { return p->get_phone_bind(); }, {"UIPhoneChange shown"}},
    };
    // Stays in scope for the whole loop, so the shop has its stock when the gold and ingot cases
    // open it.
    shop_screen::stocked_shop stock;
    for (const button_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->self_user_data.user_right = c.rights;
        const bool lottery = std::string(c.what) == "lottery";
        // Only the lottery case gets the task bit and the lobby scene. Both are set before the new
        // scene, and the scene id is put back at the end of the round so that later cases run
        // where they did before.
        g()->set_server_words(2, 256 | 1 | 2 | 1024 | 0x100000 | (lottery ? feature_bits::kModuleTask : 0), 64, 0);
        const int scene = g()->get_curr_scene();
        if (lottery) g()->set_curr_scene(UILottery::kLobbySceneId);
        new_scene();
        open(0);
        UIUserInfo* page = profile();
        ASSERT_NE(page, nullptr);
        // Opening the centre is recorded too, so the record is cleared to leave only what the tap
        // brings up.
        shown_views::clear();
        ASSERT_TRUE(tap(c.button(page)));
        advance(0.1);
        EXPECT_EQ(shop_screen::screen(), c.screen);
        shop_screen::close_shop();
        g()->set_curr_scene(scene);
    }
    // The avatar switches the centre to the dress tab.
    g()->self_user_data.user_right = 0;
    new_scene();
    UIUserCenter* centre = open(0);
    ASSERT_TRUE(tap(profile()->get_face()));
    EXPECT_EQ(centre->GetCurrItem(), UIUserCenter::kDressTab);
}

TEST_F(UserCentre, WechatBinding) {
    g()->set_server_words(0, 2, 0, 0);
    set_url(web_api::kBindWechat, "/bind?appid={WECHATID}&code={WECHATCODE}");
    set_url(web_api::kUserProps, "/props");
    // The fresh own data arrive well after the binding's reply.
    http_.serveDelayed("/props", std::chrono::milliseconds(300), R"({"rescode":1,"resdata":{"lists":[]}})");
    new_scene();
    open(0);
    UIUserInfo* page = profile();
    ASSERT_NE(page, nullptr);
    save_shot("UIUserCenter_profile");

    // The host's answers as they reach the page (the host's own rows below).
    page->on_wechat_logon(1, const_cast<char*>("x"));
    EXPECT_EQ(toasts(), std::vector<std::string>{"微信绑定失败..."});
    // An answer code other than 0 ends the binding at once: a toast and no request to the server.
    EXPECT_EQ(http_.hits("/bind"), 0u);

    struct reply_case {
        const char* what;
        const char* body;
        int status;
        std::vector<std::string> toasts;
        bool award;
        bool bound;
    };
    // A failure names its code in the toast: the HTTP status, or the rescode after the server's
    // message, as in "已绑定其他账号(3)". A rescode given as the string "1" is read as 0, so it counts as
    // refused and shows "m(0)". On success an award popup replaces the toast.
    const reply_case cases[] = {
        {"HTTP 500", "", 500, {"绑定微信失败（500）"}, false, false},
        {"not json", "<html>", 200, {"解析绑定微信失败..."}, false, false},
        {"refused", R"({"rescode":3,"resmsg":"已绑定其他账号"})", 200, {"已绑定其他账号(3)"}, false, false},
        {"rescode of the wrong type", R"({"rescode":"1","resmsg":"m"})", 200, {"m(0)"}, false, false},
        {"no award", R"({"rescode":1,"resdata":{}})", 200, {"微信绑定成功"}, false, true},
        {"award", R"({"rescode":1,"resdata":{"geted_award":{"prop_award":[{"id":1,"cnt":2000}]}}})", 200, {},
         true, true},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A successful case leaves the WeChat right set. Clearing it and pumping the update brings
        // the row back to "未绑定" for the next case.
        g()->self_user_data.user_right = 0;
        g()->update_user_data();
        pump_bus();
        UIHinting::clear_shown();
        shown_views::clear();
        http_.serve("/bind", c.body, "application/json", c.status);
        const size_t props_before = http_.hits("/props");
        // Counted before the request goes: its answer may come at once.
        const size_t binds = http_.hits("/bind");
        page->on_wechat_logon(0, const_cast<char*>("a+b/c"));
        // The loading view has to be up as soon as the call returns, before any frame has run.
        EXPECT_TRUE(UILoading::Instance()->isVisible());
        // The hit alone is not enough, as the server counts the request before the page has
        // handled the reply; the loading view going away marks that point.
        ASSERT_TRUE(testkit::frames_until([&] { return http_.hits("/bind") > binds && !UILoading::Instance()->isVisible(); }));
        advance(0.3);
        // The plus sign must travel as %2B, because a bare plus in a query is commonly read as a
        // space and would change the code.
        EXPECT_EQ(http_.requests("/bind").back().query, "appid=&code=a%2Bb%2Fc");
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(shown_views::was_shown("UIAward"), c.award);
        // The right is set from the binding's reply itself, while the answer to "/props" is still
        // on its way.
        EXPECT_EQ(g()->select_user_right(UIUserInfo::kWechatRight), c.bound);
        EXPECT_FALSE(UILoading::Instance()->isVisible());
        if (c.bound) {
            // The row turns once the fresh own data has arrived.
            EXPECT_EQ(page->get_wechat()->getString(), "未绑定");
            // The count is compared with the one taken before the call, so an earlier case's fetch
            // cannot satisfy the wait.
            ASSERT_TRUE(http_.waitForHits("/props", props_before + 1));
            ASSERT_TRUE(testkit::settle());
            pump_bus();
            EXPECT_EQ(page->get_wechat()->getString(), "已绑定");
            EXPECT_FALSE(page->get_wechat_bind()->isVisible());
        } else {
            // A failed binding must not fetch the own data again.
            EXPECT_EQ(http_.hits("/props"), props_before);
        }
        if (c.award) {
            UIAward::Instance()->setVisible(false);
            advance(0.3);
        }
    }
}

// The desktop host answers the WeChat login as scripted on its sandbox:
// refused at once, another code, or code 0 with the code text, which the
// server sees percent-encoded.
TEST_F(UserCentre, WechatBindingThroughTheHost) {
    // The login goes through the Java host, so without a running VM the test ends here as skipped.
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build";
    g()->set_server_words(0, 2, 0, 0);
    set_url(web_api::kBindWechat, "/bind?appid={WECHATID}&code={WECHATCODE}");
    set_url(web_api::kUserProps, "/props");
    http_.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})", "application/json");
    http_.serve("/bind", R"({"rescode":1,"resdata":{}})", "application/json");
    new_scene();
    open(0);
    UIUserInfo* page = profile();
    ASSERT_NE(page, nullptr);
    struct host_case {
        const char* what;
        const char* returns;
        const char* count;  // answers the host gives
        const char* code;
        const char* toast;
        bool sent;
    };
    // The first case carries code 0 and still fails, because the host's refusal counts before any
    // code. In the second the host accepts and answers with 2, which fails without a request. Only
    // acceptance with code 0 sends the binding. It stands last, so no case starts from a bound
    // account.
    const host_case cases[] = {
        {"refused at once", "false", "0", "0", "微信绑定失败...", false},
        {"another code", "true", "1", "2", "微信绑定失败...", false},
        {"code 0", "true", "1", "0", "微信绑定成功", true},
    };
    for (const host_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the calls and the script of the previous case; the check at the end of the round
        // expects a single recorded call.
        bridge_test::sandbox_reset();
        bridge_test::sandbox_set("wechat_login", "returns", c.returns);
        bridge_test::sandbox_set("wechat_login", "count", c.count);
        bridge_test::sandbox_set("wechat_login", "code", c.code);
        bridge_test::sandbox_set("wechat_login", "text", "wx code/1");
        // The wait below ends at the first toast, so one left from the previous case would end it
        // too early.
        UIHinting::clear_shown();
        const size_t sent_before = http_.hits("/bind");
        g()->self_user_data.user_right = 0;
        ASSERT_TRUE(tap(page->get_wechat_bind()));
        ASSERT_TRUE(bridge_test::sandbox_drain());
        ASSERT_TRUE(testkit::frames_until([&] { return !UIHinting::shown().empty(); }));
        // Lets outstanding work finish before the hits are counted, so that a request sent after a
        // failure would still be noticed.
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(http_.hits("/bind") > sent_before, c.sent);
        if (c.sent) {
            // The host's text "wx code/1" arrives with the space as a plus sign and the slash as
            // %2F.
            EXPECT_EQ(http_.requests("/bind").back().query, "appid=&code=wx+code%2F1");
        }
        // Whatever the outcome, the loading view must not stay up over the page.
        EXPECT_FALSE(UILoading::Instance()->isVisible());
        EXPECT_EQ(bridge_test::sandbox_methods(), std::vector<std::string>{"wechat_login"});
    }
}

}  // namespace
}  // namespace user_centre_test
