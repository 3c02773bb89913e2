// The activity popup and the luck wheel against the bundled package server:
// the package update with its overlay, the script's start, messages, back
// key and stop, the retry of a failed update, closing mid-download, the
// lobby-only rule, and the back key of a package without a handler.
#include <algorithm>
#include <string>
#include <vector>

#include "activity_fixture.h"
#include "core/class_game_observer.h"
#include "features/activity/UIActivity.h"
#include "features/activity/UILuckWheel.h"
#include "features/activity/script_popup.h"
#include "game/script_host.h"
#include "kit/screen_box.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "web/class_game_update.h"

namespace activity_test {
namespace {

// Counts the activity-updated messages of the bus.
class update_listener : public engine::Ref {
public:
    update_listener() { get_share_game_observer()->insert_listener(this, &update_listener::on_message, kName); }
    ~update_listener() override { get_share_game_observer()->delete_listener(this, kName); }
    void on_message(engine::Ref*) { ++count; }
    int count = 0;

private:
    static constexpr const char* kName = "MSG_UPDATE_TIP_ACTIVITY";
};

using ActivityPopupTest = ActivityTest;

TEST_F(ActivityPopupTest, UpdatesStartsTalksToItsScriptAndStopsItOnClose) {
    serve(kActivityPackage, 2, recorder_main());
    update_listener updates;
    UIActivity::ShowActivity("spring");
    UIActivity* popup = UIActivity::Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_package_id(), kActivityPackage);
    engine::testing::advanceFrames(2);
    // Older than the server's: the overlay while the package comes.
    EXPECT_NE(popup->get_request_id(), 0);
    EXPECT_TRUE(overlay_shown());
    EXPECT_EQ(overlay_text().rfind("数据加载中...", 0), 0u) << overlay_text();
    EXPECT_EQ(UILoading::Instance()->get_text()->getColor(), script_popup::kLoadingColour);
    // The progress reports as the overlay shows them.
    popup->on_update_progress(0, 0);
    EXPECT_EQ(overlay_text(), "数据加载中...(0%)");
    popup->on_update_progress(30, 120);
    EXPECT_EQ(overlay_text(), "数据加载中...(25%)");
    EXPECT_EQ(UILoading::Instance()->get_text()->getColor(), script_popup::kLoadingColour);
    ASSERT_TRUE(testkit::frames_until([&] { return popup->get_engine_id() != 0; }));
    engine::testing::advanceFrames(3);
    EXPECT_FALSE(overlay_shown());
    EXPECT_FALSE(popup->get_retry()->isVisible());
    EXPECT_EQ(updates.count, 1);
    EXPECT_EQ(trace(), "init:Layout:spring;");

    // A name for the open popup goes to the running script.
    const int engine_id = popup->get_engine_id();
    clear_trace();
    UIActivity::ShowActivity("summer");
    EXPECT_EQ(trace(), "message:summer;");
    EXPECT_EQ(popup->get_engine_id(), engine_id);
    // Instance only stores a name.
    EXPECT_EQ(UIActivity::Instance("autumn"), popup);
    EXPECT_EQ(popup->get_name(), "autumn");
    EXPECT_EQ(trace(), "message:summer;");

    // The back key is the script's.
    clear_trace();
    engine::testing::pressBack();
    settle();
    EXPECT_EQ(trace(), "back;");
    EXPECT_TRUE(popup->isVisible());

    // The script hides and shows the close button.
    UIActivity::ShowActivity("hide");
    EXPECT_FALSE(popup->get_close()->isVisible());
    UIActivity::ShowActivity("show");
    EXPECT_TRUE(popup->get_close()->isVisible());

    // close_game from the script: closed, script stopped, popup gone.
    clear_trace();
    UIActivity::ShowActivity("close");
    settle();
    engine::testing::advanceFrames(2);
    EXPECT_EQ(trace(), "message:close;destroy;");
    EXPECT_EQ(UIActivity::Current(), nullptr);

    // Reopened: a new popup, the package is up to date, no overlay.
    clear_trace();
    UIActivity::ShowActivity("again");
    UIActivity* again = UIActivity::Current();
    ASSERT_NE(again, nullptr);
    engine::testing::advanceFrames(2);
    EXPECT_NE(again->get_engine_id(), 0);
    EXPECT_EQ(again->get_request_id(), 0);
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(trace(), "init:Layout:again;");
}

TEST_F(ActivityPopupTest, PackageIsTheAppsOwnOnlyWhenTheConfigurationKnowsIt) {
    struct id_case {
        bool own_record;
        int expected;
    };
    for (const id_case& row : {id_case{true, kActivityPackage}, id_case{false, UIActivity::kBasePackageId}}) {
        SCOPED_TRACE(row.expected);
        g()->game_versions.clear();
        if (row.own_record) testkit::set_newest_version(kActivityPackage, 1);
        UIActivity* popup = UIActivity::Instance("");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->get_package_id(), row.expected);
        popup->removeFromParent();
    }
}

// The title stands on the frame's top edge, inside the frame.
TEST_F(ActivityPopupTest, TheTitleStandsOnTheFrame) {
    UIActivity* popup = UIActivity::Instance("");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->get_title(), nullptr);
    const engine::Rect title = testkit::box_on_screen(popup->get_title());
    const engine::Rect frame = testkit::box_on_screen(popup->get_back());
    EXPECT_GT(title.size.height, 0);
    EXPECT_TRUE(testkit::box_inside(title, frame))
        << "title top " << title.getMaxY() << ", frame top " << frame.getMaxY();
    popup->removeFromParent();
}

TEST_F(ActivityPopupTest, FailedUpdateShowsTheRetryButtonWhichUpdatesAgain) {
    testkit::set_newest_version(kActivityPackage, 2);  // not served yet
    UIActivity::ShowActivity("spring");
    UIActivity* popup = UIActivity::Current();
    ASSERT_NE(popup, nullptr);
    engine::testing::advanceFrames(2);
    ASSERT_TRUE(testkit::frames_until([&] { return popup->get_request_id() == 0; }));
    engine::testing::advanceFrames(3);
    EXPECT_TRUE(popup->get_retry()->isVisible());
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(popup->get_engine_id(), 0);
    EXPECT_EQ(trace(), "");

    serve(kActivityPackage, 2, recorder_main());
    ASSERT_TRUE(engine::testing::tapWidget(popup->get_retry()));
    EXPECT_FALSE(popup->get_retry()->isVisible());
    EXPECT_NE(popup->get_request_id(), 0);
    EXPECT_TRUE(overlay_shown());
    ASSERT_TRUE(testkit::frames_until([&] { return popup->get_engine_id() != 0; }));
    EXPECT_EQ(trace(), "init:Layout:spring;");
}

TEST_F(ActivityPopupTest, ClosingMidDownloadCancelsIt) {
    serve(kActivityPackage, 2, recorder_main());
    UIActivity::ShowActivity("spring");
    UIActivity* popup = UIActivity::Current();
    ASSERT_NE(popup, nullptr);
    engine::testing::advanceFrames(2);
    ASSERT_NE(popup->get_request_id(), 0);
    popup->setVisible(false);
    settle();
    EXPECT_EQ(UIActivity::Current(), nullptr);
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(get_share_game_update()->get_pending_count(), 0);
    // Long enough for the stopped transfer to have ended.
    testkit::step_for([] { engine::testing::advanceFrames(1); }, 200);
    EXPECT_EQ(trace(), "");
    EXPECT_EQ(g()->get_local_game_version(kActivityPackage), 0);
}

TEST_F(ActivityPopupTest, ASceneChangeMidDownloadStartsNoScriptLater) {
    serve(kActivityPackage, 2, recorder_main());
    serve(kWheelPackage, 2, recorder_main());
    UIActivity::ShowActivity("spring");
    UILuckWheel::ShowLuckWheel();
    engine::testing::advanceFrames(2);
    ASSERT_NE(UIActivity::Current()->get_request_id(), 0);
    ASSERT_NE(UILuckWheel::Current()->get_request_id(), 0);
    // The next scene's main layer takes over.
    const testkit::root_scene next = testkit::make_root_scene();
    testkit::run_scene(next.scene);
    engine::testing::advanceFrames(2);
    EXPECT_EQ(UIActivity::Current(), nullptr);
    EXPECT_EQ(UILuckWheel::Current(), nullptr);
    EXPECT_EQ(get_share_game_update()->get_pending_count(), 0);
    testkit::step_for([] { engine::testing::advanceFrames(1); }, 200);
    EXPECT_EQ(hall_script_host::running_handle(), 0);
    EXPECT_EQ(trace(), "");
}

TEST_F(ActivityPopupTest, BackKeyClosesWhenNoScriptTakesIt) {
    struct back_case {
        const char* name;
        std::string main;
    };
    const back_case cases[] = {
        {"broken main.lua", "this is not lua"},
        {"no on_click_back", "function init(layout, text) end"},
    };
    int version = 2;
    for (const back_case& row : cases) {
        SCOPED_TRACE(row.name);
        serve(kActivityPackage, version++, row.main);
        UIActivity::ShowActivity("spring");
        ASSERT_NE(UIActivity::Current(), nullptr);
        ASSERT_TRUE(testkit::frames_until([] { return UIActivity::Current()->get_engine_id() != 0; }));
        settle();
        EXPECT_TRUE(UIActivity::Current()->isVisible());
        engine::testing::pressBack();
        settle();
        EXPECT_EQ(UIActivity::Current(), nullptr);
    }
}

TEST_F(ActivityPopupTest, NothingOutsideTheLobby) {
    g()->set_curr_scene(4);
    UIActivity::ShowActivity("spring");
    UILuckWheel::ShowLuckWheel();
    EXPECT_EQ(UIActivity::Instance("spring"), nullptr);
    EXPECT_EQ(UILuckWheel::Instance(), nullptr);
    EXPECT_EQ(UIActivity::Current(), nullptr);
    EXPECT_EQ(UILuckWheel::Current(), nullptr);
    UIActivity::ShowActivityCloseBtn(false);
}

TEST(ScriptPopupText, PercentOfTheOverlay) {
    struct percent_case {
        int done;
        int total;
        const char* text;
    };
    const percent_case cases[] = {
        {0, 0, "数据加载中...(0%)"},
        {5, 0, "数据加载中...(0%)"},
        {50, 200, "数据加载中...(25%)"},
        {199, 200, "数据加载中...(99%)"},
        {2000000000, 2000000000, "数据加载中...(100%)"},
    };
    for (const percent_case& row : cases) {
        EXPECT_EQ(script_popup::loading_percent_text(row.done, row.total), row.text) << row.done << "/" << row.total;
    }
}

std::string wheel_main() {
    return R"(local function trace(what)
  set_config_value("script_trace", get_config_value("script_trace", "") .. what .. ";")
end
function init(layout, text) trace("wheel:" .. text) end
function on_click_back() trace("back") close_game() end
function destroy() trace("destroy") end
)";
}

using LuckWheelTest = ActivityTest;

TEST_F(LuckWheelTest, FailedUpdateAsksRetryOrLaterAndTheScriptClosesIt) {
    testkit::set_newest_version(kWheelPackage, 2);  // not served yet
    UILuckWheel* queued = UILuckWheel::Instance();
    ASSERT_NE(queued, nullptr);
    EXPECT_FALSE(queued->isVisible());
    UILuckWheel::ShowLuckWheel();
    UILuckWheel* wheel = UILuckWheel::Current();
    EXPECT_EQ(wheel, queued);  // the hidden wheel is reused
    EXPECT_FALSE(wheel->get_close()->isVisible());
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(overlay_shown());
    ASSERT_TRUE(testkit::frames_until([&] { return !testkit::main_root_boxes().empty(); }));
    UIMessageBox* box = testkit::main_root_boxes().back();
    EXPECT_EQ(box->get_kind(), 1);
    EXPECT_EQ(box->get_title(), "提示");
    EXPECT_EQ(box->get_message_label()->getString(), "资源加载失败，请重试...");
    EXPECT_EQ(box->get_ok_label()->getString(), "立即重试");
    EXPECT_EQ(box->get_cancel_label()->getString(), "稍后再说");
    EXPECT_FALSE(overlay_shown());

    // Retry: downloads again, the wheel stays.
    serve(kWheelPackage, 2, wheel_main());
    testkit::press_ok(box);
    EXPECT_EQ(UILuckWheel::Current(), wheel);
    ASSERT_TRUE(testkit::frames_until([&] { return wheel->get_engine_id() != 0; }));
    EXPECT_EQ(trace(), "wheel:;");

    // The back key goes to the script, which closes the wheel.
    engine::testing::pressBack();
    settle();
    EXPECT_EQ(trace(), "wheel:;back;destroy;");
    EXPECT_EQ(UILuckWheel::Current(), nullptr);

    // Up to date now: starts at once.
    clear_trace();
    UILuckWheel::ShowLuckWheel();
    engine::testing::advanceFrames(2);
    ASSERT_NE(UILuckWheel::Current(), nullptr);
    EXPECT_NE(UILuckWheel::Current()->get_engine_id(), 0);
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(trace(), "wheel:;");
}

TEST_F(LuckWheelTest, CancellingTheRetryBoxClosesTheWheel) {
    testkit::set_newest_version(kWheelPackage, 2);
    UILuckWheel::ShowLuckWheel();
    engine::testing::advanceFrames(2);
    ASSERT_TRUE(testkit::frames_until([&] { return !testkit::main_root_boxes().empty(); }));
    UIMessageBox* box = testkit::main_root_boxes().back();
    box->on_btn_cancel(box->get_cancel(), engine::ui::Widget::TouchEventType::ENDED);
    settle();
    settle();
    EXPECT_EQ(UILuckWheel::Current(), nullptr);
    EXPECT_EQ(trace(), "");
}

TEST_F(LuckWheelTest, BackKeyStaysWithAScriptThatTakesIt) {
    serve(kWheelPackage, 2, R"(function on_click_back() set_config_value("script_trace", "back") end)");
    UILuckWheel::ShowLuckWheel();
    ASSERT_NE(UILuckWheel::Current(), nullptr);
    ASSERT_TRUE(testkit::frames_until([] { return UILuckWheel::Current()->get_engine_id() != 0; }));
    settle();
    for (int i = 0; i < 3; ++i) engine::testing::pressBack();
    settle();
    ASSERT_NE(UILuckWheel::Current(), nullptr);
    EXPECT_TRUE(UILuckWheel::Current()->isVisible());
    EXPECT_EQ(trace(), "back");
}

// The texts of the Text widgets below a node.
void texts_below(engine::Node* node, std::vector<std::string>& out) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* text = dynamic_cast<engine::ui::Text*>(child)) out.push_back(text->getString());
        texts_below(child, out);
    }
}
bool shows_text(engine::Node* node, const std::string& text) {
    std::vector<std::string> texts;
    texts_below(node, texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

using SamplePackageTest = ActivityTest;

TEST_F(SamplePackageTest, TheBundledActivityAndWheelDrawAndCloseByTheBackKey) {
    start_server(std::string(HALL_SOURCE_DIR) + "/devserver/data");
    testkit::set_newest_version(kActivityPackage, 1);
    testkit::set_newest_version(kWheelPackage, 1);

    UIActivity::ShowActivity("春节");
    UIActivity* popup = UIActivity::Current();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(testkit::frames_until([&] { return popup->get_engine_id() != 0; }));
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(shows_text(popup->get_layout(), "限时活动：春节"));
    UIActivity::ShowActivity("元宵");
    EXPECT_TRUE(shows_text(popup->get_layout(), "限时活动：元宵"));
    EXPECT_TRUE(popup->get_close()->isVisible());
    engine::testing::pressBack();
    settle();
    EXPECT_EQ(UIActivity::Current(), nullptr);

    UILuckWheel::ShowLuckWheel();
    UILuckWheel* wheel = UILuckWheel::Current();
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(testkit::frames_until([&] { return wheel->get_engine_id() != 0; }));
    engine::testing::advanceFrames(2);
    EXPECT_TRUE(shows_text(wheel->get_layout(), "幸运转盘"));
    engine::testing::pressBack();
    settle();
    EXPECT_EQ(UILuckWheel::Current(), nullptr);
}

}  // namespace
}  // namespace activity_test
