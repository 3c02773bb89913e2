// The script globals of the hall's popups and of the device, called from Lua
// as games call them: message boxes answered by taps, the system box, the
// shop gates, and the device and share functions without a host bridge.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kit/offer_state.h"
#include "../script_api/script_api_test_support.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "features/shop/popup/shop_screen.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/ui/ui_testing.h"
#include "features/activity/UIActivity.h"
#include "features/contest/UIGameGrade.h"
#include "features/social/UIGameBugle.h"
#include "features/social/UIScreenshot.h"
#include "game/script_message_boxes.h"
#include "kit/engine_scene.h"
#include "kit/http_test_server.h"
#include "kit/shown_views.h"
#include "net/class_game_action.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/UIRootLayer.h"

namespace scripttest {
namespace {

// Gives the script a running scene with a root layer set as the hall's main layer, where popups
// can open. Lua handlers append to the global table "answers", which the tests read back as one
// string. What the hall showed or offered is read from shown_views and offer_state, so tests clear
// those before a step they want to judge alone.
class HallApiTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        scene_ = engine::Scene::create();
        root_ = UIRootLayer::create();
        scene_->addChild(root_);
        root_->setContentSize(engine::Director::getInstance()->getVisibleSize());
        g()->set_main_layer(root_);
        // Only the first scene of the process is started with runWithScene; later tests find a
        // scene running and replace it.
        if (engine::Director::getInstance()->getRunningScene() == nullptr) {
            engine::Director::getInstance()->runWithScene(scene_);
        } else {
            engine::Director::getInstance()->replaceScene(scene_);
        }
        engine::testing::advanceFrames(1);
        g()->set_local_module();  // the build's own feature words
        shown_views::clear();
        offer_state::clear();
        // Started after the main layer is set and the records are cleared, so the script finds a
        // complete hall.
        g()->start_script_engine(kRecorder, layout_, "");
        // Must follow the engine start, because the table lives in that Lua state. Without it the
        // handlers would fail on #answers.
        ASSERT_TRUE(run("answers = {}"));
    }
    void TearDown() override {
        // The feature words and the main layer belong to the shared hall data, so they are reset
        // before the base class stops the script and releases the layout.
        g()->set_server_words(0, 0, 0, 0);
        g()->set_main_layer(nullptr);
        ScriptTest::TearDown();
    }
    // The message boxes open now, oldest first.
    static std::vector<UIMessageBox*> boxes() { return testkit::live_boxes(); }
    // A press on a box's button, as a finished touch delivers it.
    static void press_ok(UIMessageBox* box) { testkit::press_ok(box); }
    // Joined in the order of the calls, so a repeated or misplaced call shows up as well as an
    // absent one.
    static std::string answers() { return eval("table.concat(answers, ';')"); }

    engine::Scene* scene_ = nullptr;
    UIRootLayer* root_ = nullptr;
};

// The boxes are answered out of order: first, third, second. The first passes 7 and 'x', which its
// handler gets back as i and t, giving "ok1 7x". The second passes neither and gets 0 and an empty
// text, giving "ok2 0".
TEST_F(HallApiTest, EachHallBoxCallsOnlyItsOwnHandlersOnce) {
    ASSERT_TRUE(run(
        "show_message_box('first', '', 1, '', '', function(i, t) answers[#answers+1] = 'ok1 '..i..t end,"
        "  function(i, t) answers[#answers+1] = 'cancel1 '..i..t end, 7, 'x')\n"
        "show_message_box('second', '', 1, '', '', function(i, t) answers[#answers+1] = 'ok2 '..i..t end)\n"
        "show_message_box('third', 'title', 2)"));
    engine::testing::advance(0.3);
    std::vector<UIMessageBox*> open = boxes();
    // Fatal on a mismatch, because the presses below index three boxes.
    ASSERT_EQ(open.size(), 3u);
    press_ok(open[0]);  // the oldest box
    engine::testing::advance(0.3);
    EXPECT_EQ(answers(), "ok1 7x");
    press_ok(open[2]);  // no handlers: calls nothing
    engine::testing::advance(0.3);
    EXPECT_EQ(answers(), "ok1 7x");
    press_ok(open[1]);
    engine::testing::advance(0.3);
    EXPECT_EQ(answers(), "ok1 7x;ok2 0");
    // Answering a box drops both of its handlers, so the first box's cancel function, which never
    // ran, is not left waiting either.
    EXPECT_EQ(script_message_boxes::instance()->waiting(), 0u);
}

// The second call replaces the handlers of the first, so 'old' is never added. The remaining
// function gets 3 and 'z', which gives "new 3z".
TEST_F(HallApiTest, TheSystemBoxKeepsOnlyTheNewestHandlers) {
    ASSERT_TRUE(run(
        "show_sysmessage_box('a', 't', 1, 'x', 'y', function(i, t) answers[#answers+1] = 'old' end)\n"
        "show_sysmessage_box('b', 't', 1, 'x', 'y', function(i, t) answers[#answers+1] = 'new '..i..t end,"
        "  nil, 3, 'z')"));
    // The assistant's answer function is called directly, in place of a tap on the box.
    global_bind_assistant->on_btn_messagebox_ok(0, nullptr);
    global_bind_assistant->on_btn_messagebox_ok(0, nullptr);  // answered once only
    EXPECT_EQ(answers(), "new 3z");
}

TEST_F(HallApiTest, ShopAndBroadcastFollowTheirFeatureBits) {
    shop_screen::stocked_shop stock;
    // An alias the local list lacks is asked of this server, which never
    // answers: it stays asked for.
    testkit::HttpTestServer aliases;
    ASSERT_TRUE(aliases.started());
    aliases.serveStall("/alias");
    g()->url_map[web_api::kProductAlias] = aliases.url("/alias?alias={ALIAS}");
    struct row {
        uint32_t module;
        std::string code;
        std::vector<std::string> shop;  // the page the shop shows
        std::vector<std::string> offer;
        bool broadcast;  // the broadcast history opens
    };
    // With no bits set nothing opens. Bit 1024 opens the shop, VIP and offer calls but not the
    // broadcast history, which needs 4096 and 0x200000 together. A page given as the text '2' is
    // not read as a number and falls back to page 0.
    const std::vector<row> rows = {
        {0, "show_shop(2) show_vip() show_simple_shop_with_alias('a', 'b') show_bugle_send()", {}, {}, false},
        {1024, "show_shop(2)", {"UIShop page 2"}, {}, false},
        {1024, "show_shop('2')", {"UIShop page 0"}, {}, false},
        {1024, "show_vip()", {"UIShop page 3"}, {}, false},
        {1024, "show_simple_shop_with_alias('a', 'b')", {}, {"alias a|b|0"}, false},
        {1024, "show_bugle_send()", {}, {}, false},
        {4096, "show_bugle_send()", {}, {}, false},
        {4096 | 0x200000, "show_bugle_send()", {}, {}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        shown_views::clear();
        offer_state::clear();
        g()->set_server_words(0, r.module, 0, 0);
        // The server word alone is not enough for a row: a build without the bits locally is
        // reported and the row skipped. The comparison is with the full mask, so the last row
        // needs both of its bits. For module 0 the test is 0 != 0, and the row runs.
        if ((g()->get_local_module_word() & r.module) != r.module) {
            ADD_FAILURE() << "the test build lacks the bits " << r.module << " locally";
            continue;
        }
        ASSERT_TRUE(run(r.code));
        const std::string page = shop_screen::shop_page();
        // An empty page name means no shop is open and becomes an empty list, the form the rows
        // use.
        EXPECT_EQ(page.empty() ? std::vector<std::string>{} : std::vector<std::string>{page}, r.shop);
        EXPECT_EQ(offer_state::offers(), r.offer);
        EXPECT_EQ(shown_views::was_shown("UIShop"), !r.shop.empty());
        // An alias the local list lacks is asked for first: no offer yet.
        EXPECT_FALSE(shown_views::was_shown("UISimpleShop"));
        EXPECT_EQ(shown_views::was_shown("UIBroadcast"), r.broadcast);
        // Closed only after the checks have read the page, so that the next row does not find this
        // row's shop still open.
        shop_screen::close_shop();
    }
    // The address belongs to this test's own server, which ends with the test.
    g()->url_map.erase(web_api::kProductAlias);
}

// Called without arguments, the offer takes the one product in the list, "1030", and the default
// title. With the feature bits at 0 the same function offers nothing, even when a title and a
// product are passed.
TEST_F(HallApiTest, TheOfferWithoutAKnownProductTakesTheDefaultTitle) {
    g()->set_server_words(0, 1024, 0, 0);
    struct_product_data gold;
    gold.id = "1030";
    gold.type = 1;
    gold.price = 30;
    g()->products = {gold};
    ASSERT_TRUE(run("show_simple_shop()"));
    EXPECT_EQ(offer_state::offers(), std::vector<std::string>{"1030|充值礼包|0"});
    EXPECT_TRUE(shown_views::was_shown("UISimpleShop"));
    offer_state::clear();
    g()->set_server_words(0, 0, 0, 0);
    ASSERT_TRUE(run("show_simple_shop('t', 'p')"));
    EXPECT_TRUE(offer_state::offers().empty());
    g()->products.clear();
}

// The texts fail at different depths: not JSON at all, a root or member of the wrong type, fields
// of the wrong type, and thousands of unclosed brackets. error_of returns "" when the call raised
// nothing, so each one must come back to Lua normally.
TEST_F(HallApiTest, BadRewardAndStubArgumentsDoNothingAndRaiseNothing) {
    for (const char* code : {"show_award('not json')", "show_award('[1,2]')", "show_award('{\"resdata\":5}')",
                             "show_award('{\"resdata\":{\"prop_award\":[{\"id\":\"2\",\"cnt\":1}]}}')",
                             "show_award(string.rep('[', 5000))", "show_game_grade(string.rep('{\"a\":[', 3000))",
                             "set_bugle_custom(string.rep('[', 5000))",
                             "show_game_chat(1, {}, 'x')", "show_friend_system()"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(error_of(code), "");
    }
    EXPECT_EQ(eval("get_pay_callback_type()"), "1");
    // Adding the three results also shows that each is a number: a nil would raise an error and
    // the text would not be "3".
    EXPECT_EQ(eval("get_bool_shake() + get_bool_hide_talk() + get_bool_down_head()"), "3");
    // The counter grows by one per call, and its starting point depends on earlier calls, so only
    // the difference is checked.
    const int first = std::stoi(eval("get_global_zorder()"));
    EXPECT_EQ(std::stoi(eval("get_global_zorder()")), first + 1);
}

TEST_F(HallApiTest, DeviceValuesWithoutAHostBridge) {
    const std::regex id("[0-9a-f]{32}");
    const std::string a = eval("get_udid()");
    const std::string b = eval("get_mac()");
    EXPECT_TRUE(std::regex_match(a, id)) << a;
    EXPECT_TRUE(std::regex_match(b, id)) << b;
    EXPECT_NE(a, b);
    // Asked twice because the value has to stay the same between calls.
    EXPECT_EQ(eval("get_identifier()"), eval("get_identifier()"));
    EXPECT_EQ(eval("qnversion()"), "116");  // no bridge: version 0
    EXPECT_EQ(eval("get_install_status('')"), "0");
    // Only beta_address changes between the two questions, so it alone turns the answer. It is
    // cleared afterwards because it is shared hall data.
    g()->beta_address = "127.0.0.1";
    EXPECT_EQ(eval("is_test_logon()"), "true");
    g()->beta_address = "10.0.0.1";
    EXPECT_EQ(eval("is_test_logon()"), "false");
    g()->beta_address.clear();
}

// A handler field holds a non-zero number while a Lua function waits, and 0 when none does.
// run_url always replaces the waiting function, even with none, while the share calls differ by
// their form.
TEST_F(HallApiTest, HandlersOfRunUrlAndSharesAreReplacedOrKeptAsCalled) {
    class_bind_assistant* a = global_bind_assistant;
    ASSERT_TRUE(run("run_url('app://x', function(c) end)"));
    EXPECT_NE(a->run_url_handler, 0);
    ASSERT_TRUE(run("run_url('app://x')"));  // no handler: the waiting one goes
    EXPECT_EQ(a->run_url_handler, 0);

    struct_share_data record;
    // Precondition of the calls below: the app has no share record, which is why they return 0.
    ASSERT_FALSE(g()->get_share_data(g()->get_app_id(), record));
    ASSERT_TRUE(run("share_wechat_image('p.png', 0, function(c) end)"));
    // The number itself is kept, so the later checks can tell the same waiting function from a new
    // one put in its place.
    const int waiting = a->share_handler;
    EXPECT_NE(waiting, 0);
    EXPECT_EQ(eval("share_wechat(0)"), "0");  // no share record: nothing shared
    EXPECT_EQ(eval("share_wechat_program()"), "0");  // arguments not even read
    EXPECT_EQ(a->share_handler, waiting);
    ASSERT_TRUE(run("share_private_wechat('m', '123')"));  // no function: the waiting one stays
    EXPECT_EQ(a->share_handler, waiting);
    // This longer form brings no function and still clears the waiting one, unlike share_wechat(0)
    // above.
    ASSERT_TRUE(run("share_wechat('t', 'm', 'unused', 'http://l', 1)"));
    EXPECT_EQ(a->share_handler, 0);
}

// The calls work on widgets that already exist. Before the two are created, the calls raise no
// error and leave no screenshot widget behind; afterwards the same calls change the ones added to
// the root layer.
TEST_F(HallApiTest, TheScreenshotShareAndTheBugleStripReachOnlyAGamesWidgets) {
    shown_views::clear();
    offer_state::clear();
    EXPECT_EQ(error_of("screenshot_for_share(1001, 2, 'x')"), "");  // outside a game: nothing
    EXPECT_EQ(error_of("set_bugle_custom('{\"width\":300,\"height\":40,\"x\":5,\"y\":6}')"), "");
    EXPECT_EQ(UIScreenshot::Instance(), nullptr);
    UIScreenshot* shot = UIScreenshot::create();
    UIGameBugle* bugle = UIGameBugle::create();
    root_->addChild(shot);
    root_->addChild(bugle);
    shown_views::clear();
    offer_state::clear();
    ASSERT_TRUE(run("screenshot_for_share(1001, 2, 'x')"));
    EXPECT_EQ(shot->get_prop_id(), 1001);  // a plain prop: refused, nothing drawn
    EXPECT_EQ(shot->get_picture_path(), "");
    ASSERT_TRUE(run("set_bugle_custom('{\"width\":300,\"height\":40.5,\"x\":5,\"y\":6,\"bool_touch\":true}')"));
    EXPECT_FLOAT_EQ(bugle->getContentSize().width, 300);
    // A fractional height is kept and not rounded to a whole number.
    EXPECT_FLOAT_EQ(bugle->getContentSize().height, 40.5f);
    // 220 is 80 less than the strip's new width of 300, so the inner window has been laid out
    // again with the strip.
    EXPECT_FLOAT_EQ(bugle->get_window()->getContentSize().width, 220);  // the strip's window follows
    EXPECT_FLOAT_EQ(bugle->get_window()->getPositionX(), 38);
    EXPECT_FLOAT_EQ(bugle->getPosition().x, 5);
    EXPECT_FLOAT_EQ(bugle->getPosition().y, 6);
    ASSERT_TRUE(run("set_bugle_custom('{\"width\":\"wide\"}')"));  // wrong types read as 0
    EXPECT_FLOAT_EQ(bugle->getContentSize().width, 0);
    // Sets x to 9 first, so that a reset by the unreadable text in the next call would show as 0.
    ASSERT_TRUE(run("set_bugle_custom('{\"x\":9}')"));
    ASSERT_TRUE(run("set_bugle_custom('not json')"));  // nothing
    EXPECT_FLOAT_EQ(bugle->getPosition().x, 9);
}

// Three rows go in and three come out in the same places. The first is read as 甲 with -5. The
// second has a text for its grade and a number for its name, so both fall back to 0 and "". The 7
// is no object at all and still takes an empty row.
TEST_F(HallApiTest, TheScoreSheetTakesItsRowsInOrderAndReadsWrongTypesAsAbsent) {
    shown_views::clear();
    offer_state::clear();
    ASSERT_TRUE(run("show_game_grade('not json')"));
    EXPECT_TRUE(shown_views::screen().empty());
    ASSERT_TRUE(run("show_game_grade('{\"room_code\":\"123456\",\"grade_list\":"
                    "[{\"grade\":-5,\"name\":\"甲\"},{\"grade\":\"9\",\"name\":3},7]}')"));
    EXPECT_EQ(shown_views::screen(), (std::vector<std::string>{"UIGameGrade shown"}));
    UIGameGrade* sheet = UIGameGrade::Instance();
    ASSERT_NE(sheet, nullptr);
    // Writes each row as "name:grade;", so an empty row reads ":0;" and one comparison covers
    // order, count and content.
    const auto rows = [](const std::vector<struct_game_grade>& list) {
        std::string out;
        for (const struct_game_grade& row : list) out += row.name + ":" + std::to_string(row.grade) + ";";
        return out;
    };
    EXPECT_EQ(sheet->get_sheet().room_code, "123456");
    EXPECT_EQ(rows(sheet->get_sheet().grade_list), "甲:-5;:0;:0;");
    // The open sheet is filled again through the same pointer. The number is no valid room code
    // and the list is absent, so both become empty and nothing of the previous sheet remains.
    ASSERT_TRUE(run("show_game_grade('{\"room_code\":5}')"));
    EXPECT_EQ(sheet->get_sheet().room_code, "");
    EXPECT_EQ(rows(sheet->get_sheet().grade_list), "");
}

// The flag acts only on a visible popup: the first call, made while it is hidden, leaves the
// button as it was.
TEST_F(HallApiTest, TheActivityCloseButtonFollowsTheFlag) {
    // A hidden popup keeps its button.
    UIActivity* popup = UIActivity::Instance("");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(run("set_activity_btn_show(0)"));
    EXPECT_TRUE(popup->get_close()->isVisible());
    // Shown without its opening, so that this script keeps running.
    popup->engine::ui::Layout::setVisible(true);
    struct flag_case {
        const char* call;
        bool shown;
    };
    // Any value but 0 shows the button, -1 included. Each row turns the state left by the row
    // before, so a call that did nothing would be noticed.
    for (const flag_case& row : {flag_case{"set_activity_btn_show(0)", false}, flag_case{"set_activity_btn_show(2)", true},
                                 flag_case{"set_activity_btn_show(0)", false},
                                 flag_case{"set_activity_btn_show(-1)", true}}) {
        SCOPED_TRACE(row.call);
        ASSERT_TRUE(run(row.call));
        EXPECT_EQ(popup->get_close()->isVisible(), row.shown);
    }
    // A text in place of the number raises a Lua error, unlike the JSON arguments of other calls,
    // which are refused quietly.
    EXPECT_NE(error_of("set_activity_btn_show('x')"), "");
}

// The nesting cases include both unclosed brackets and a balanced text of 511 levels. The last
// report is well formed, but 1e30 and 1e40 do not fit an integer, and the JSON library's own
// conversion would throw on them.
TEST_F(HallApiTest, JsonArgumentsNestedTooDeeplyOrOutOfRangeAreRefusedWithoutAnError) {
    // Each call must return normally (no error raised out of the script
    // call) and send nothing: the reader refuses the text cleanly.
    const char* calls[] = {
        "send_game_event('ev', string.rep('[', 1020))",
        "send_game_event('ev', string.rep('[', 511) .. string.rep(']', 511))",
        "send_game_event('ev', '[' .. string.rep('{\"k\":', 300) .. ']')",
        "send_user_report(string.rep('[', 5000))",
        "send_user_report('{\"user_id\":' .. string.rep('[', 3000) .. '}')",
        "send_user_report('{\"report_kind\":1e30,\"user_count\":-1e30,\"user_id\":[1e40,2]}')",
    };
    class_game_action* action = get_share_game_action();
    // The queue is shared, so it is emptied first; after that waiting() counts only what these
    // calls add.
    action->clear_queue();
    for (const char* call : calls) {
        EXPECT_TRUE(run(call)) << call;
        EXPECT_EQ(action->waiting(), 0u) << call;
    }
    // A well-formed event still goes out.
    ASSERT_TRUE(run("send_game_event('ev', '[{\"k\": \"a\", \"v\": \"b\"}]')"));
    // Shows that the zeros above come from refused texts and not from a queue that takes nothing.
    EXPECT_EQ(action->waiting(), 1u);
    action->clear_queue();
}

// The names are stored as UTF-8 and reach the script as GBK. The test looks at the raw text first
// and then parses it, since the bytes have to survive both the writing and the reading.
TEST_F(HallApiTest, TheGameListDataKeepsItsGbkNamesByteForByte) {
    const std::vector<struct_game_data> saved = g()->game_list;
    struct_game_data game;
    game.id = 106;
    game.name = "比大小";
    game.desc = "两人比牌";
    game.type = 2;
    g()->game_list = {game};
    const std::string text = eval("get_game_list_data()");
    // Put back before the first assertion, so a failure below cannot leave the changed list to
    // later tests.
    g()->game_list = saved;

    const std::string name = class_tools::utf2gbk("比大小");
    const std::string desc = class_tools::utf2gbk("两人比牌");
    // Three characters of two bytes each. This pins the conversion itself, so the comparisons
    // below do not rest on an unchecked helper.
    ASSERT_EQ(name, "\xB1\xC8\xB4\xF3\xD0\xA1");  // the GBK bytes of the name
    // The quotes are part of the search, so the name must be the whole value and not a piece of a
    // longer one.
    EXPECT_NE(text.find("\"" + name + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"" + desc + "\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\\u"), std::string::npos) << "no escapes: " << text;
    Json::Value list;
    ASSERT_TRUE(hall_json::parse(text, list)) << text;
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(hall_json::read_int(list[0], "id"), 106);
    EXPECT_EQ(hall_json::read_text(list[0], "name"), name);
    EXPECT_EQ(hall_json::read_text(list[0], "desc"), desc);
    EXPECT_EQ(hall_json::read_int(list[0], "type"), 2);
}

}  // namespace
}  // namespace scripttest
