// Pictures of the login screen for a person to look at, under
// build/tests/logon_scene/shots/: the progress state, the button screen at
// 1280 x 720 and 960 x 640, and a failure box.
#include "engine/render_texture.h"
#include "logon_fixture.h"

using logon_test::LogonTest;

namespace {

void save_shot(engine::Scene* scene, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(HALL_BINARY_DIR) / "tests/logon_scene/shots";
    std::filesystem::create_directories(dir);
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::RenderTexture* rt =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0.1f, 0.1f, 0.1f, 1.0f);
    rt->visit(scene);
    rt->end();
    EXPECT_TRUE(rt->saveToFile((dir / (name + ".png")).string()));
}

}  // namespace

TEST_F(LogonTest, ShotsOfTheScreen) {
    struct row {
        float w;
        float h;
        const char* name;
    };
    for (const row& r : {row{1280, 720, "buttons_1280x720"}, row{960, 640, "buttons_960x640"}}) {
        SCOPED_TRACE(r.name);
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
            r.w, r.h, engine::ResolutionPolicy::SHOW_ALL);
        layer_logon* layer = start_to_buttons();
        // Every button on the row, the first one (WeChat) at the left.
        EXPECT_LT(layer->get_login_button(layer_logon::kWechat)->getPosition().x,
                  layer->get_login_button(layer_logon::kRegister)->getPosition().x);
        save_shot(scene_, r.name);
        get_share_game_lobby()->stop();
    }
    layer_logon* layer = start_to_buttons();
    layer->action_init();
    layer->on_logon_progress(101, 40, "正在获取配置...");
    EXPECT_TRUE(layer->get_progress_bar()->isVisible());
    save_shot(scene_, "progress");
    get_share_game_lobby()->stop();
    layer->on_logon_result(102, 7, "账号或密码错误");
    engine::testing::advance(0.5);
    ASSERT_NE(last_box(), nullptr);
    save_shot(scene_, "failure_box");
}
