// The lobby's ways back to the launch road (the log-out box of the top bar,
// the settings popup's log-out, the account switch): the lobby scene is taken
// down, its exit and clean-up done, before the launch scene is built, and the
// user who left keeps no right, prop or data for the next one.
#include <functional>
#include <string>

#include "engine/node.h"
#include "events_fixture.h"
#include "scenes/logon/UISetting.h"
#include "web/scene_update.h"

namespace lobby_events_test {
namespace {

// A node hung on the lobby scene that notes, as the scene exits, how many
// launch scenes had been built by then.
class ExitProbe : public engine::Node {
public:
    static ExitProbe* create() { return engine::createAutoreleased<ExitProbe>(); }
    void onExit() override {
        if (runs_at_exit < 0) runs_at_exit = scene_update::get_run_count();
        engine::Node::onExit();
    }
    int runs_at_exit = -1;
};

class SceneSwitch : public EventsTest {
protected:
    static void ok_on_top_box() {
        auto all = boxes();
        ASSERT_FALSE(all.empty());
        UIMessageBox* box = all.back();
        box->on_btn_ok(box, engine::ui::Widget::TouchEventType::ENDED);
    }
};

TEST_F(SceneSwitch, TheLobbyIsTakenDownBeforeTheLaunchSceneIsBuilt) {
    struct row {
        const char* way;
        std::function<void()> ask;
    };
    const row rows[] = {
        {"log-out box of the top bar",
         [this] {
             press(layer_->button("close"));
             engine::testing::advance(0.3);
             ok_on_top_box();
         }},
        {"log-out of the settings popup",
         [] {
             UISetting::ShowSetting();
             engine::testing::advance(0.3);
             UISetting* popup = UISetting::Instance();
             ASSERT_NE(popup, nullptr);
             press(popup->get_account());
             engine::testing::advance(0.3);
             ok_on_top_box();
         }},
        {"account switch",
         [] {
             ASSERT_TRUE(get_share_global_data()->load_build_parameters(
                 "<configs><config name=\"channelid\" value=\"4\"/></configs>"));
             get_share_global_data()->set_local_module();
             words(0, 0, 16);
             ASSERT_EQ(get_share_global_data()->get_module_auth(), 16u);
             send("MSG_SWITCH_ACCOUNT");
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.way);
        set_items({{106, {106}}});
        words(0, 32, 0);
        open_lobby(2);
        ExitProbe* probe = ExitProbe::create();
        engine::Director::getInstance()->getRunningScene()->addChild(probe);
        probe->retain();
        // What the user holds: a right, a prop, the login award.
        class_global_data* global = get_share_global_data();
        global->self_user_data.user_right = 0x40000;
        global->self_user_data.master_right = 0x20;
        global->prop_map[2] = {2, 60, 0, 0};
        global->logon_award.props[1] = 500;
        const int runs_before = scene_update::get_run_count();
        r.ask();
        engine::testing::advance(0.5);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(running->getDescription(), "scene_update");
        EXPECT_EQ(scene_update::get_run_count(), runs_before + 1);
        EXPECT_EQ(probe->runs_at_exit, runs_before) << "the lobby still ran while the launch scene was built";
        probe->release();
        // Nothing of that user holds for the next one.
        EXPECT_EQ(global->self_user_data.user_id, 0u);
        EXPECT_EQ(global->self_user_data.user_right, 0u);
        EXPECT_EQ(global->self_user_data.master_right, 0u);
        EXPECT_TRUE(global->self_user_data.session.empty());
        EXPECT_TRUE(global->prop_map.empty());
        EXPECT_TRUE(global->logon_award.props.empty());
        global->self_user_data.user_id = kUser;
    }
}

}  // namespace
}  // namespace lobby_events_test
