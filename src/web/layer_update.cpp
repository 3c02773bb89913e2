// The launch layer: packages, assets, splash, busy indicator, package
// updates and the hand-over to the login scene.
#include "web/layer_update.h"

#include <cstdint>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/scene_road.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/text_renderer.h"
#include "ui/kit/UIArmature.h"
#include "web/class_game_update.h"
#include "web/launch_assets.h"

namespace {

// Shows the launch screen while packages are brought up to date, then replaces it with the login
// scene. init() builds the nodes, starts the splash and calls request_resources(). start_updates()
// sends one update request per entry of pending_ and on_update_result() ticks them off, while
// end_without_updates() goes straight to the end. Splash and updates run independently and each
// sets its own flag; finish() lets the scene change through only when both are set. pending_ keeps
// each package's state, running_ the request ids needed to recognise or stop a request.
const char* const kStopDownload = "MSG_STOP_DOWNLOAD";
const char* const kFontFile = "fonts/font.ttf";
const char* const kBusyTexts[4] = {"游戏资源完整性校验中", "游戏资源完整性校验中.", "游戏资源完整性校验中..",
                                   "游戏资源完整性校验中..."};
const char* const kUnpacking = "正在解压游戏资源...";
// The {VALUE} here and the {ID} below are keys replaced with integers at run time, so an edited or
// translated text must keep them.
const char* const kUnpackingPercent = "正在解压游戏资源...({VALUE}%)";
const char* const kUpdateFailed = "解压时发生异常,点击确定重新尝试({ID})";
constexpr int kLabelFontSize = 22;
constexpr float kBusyOffsetX = 75;
constexpr float kLabelY = 30;
constexpr float kProgressHeight = 8;

// Resolves to the same folder that cppimages() writes to, so a launch asset is found here even
// when no package supplied it.
std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

engine::ui::ImageView* make_image(const std::string& name) {
    engine::ui::ImageView* image = engine::ui::ImageView::create();
    if (image != nullptr) {
        image->loadTexture(common_file(name));
    }
    return image;
}

engine::ui::Text* make_label(const std::string& text) {
    engine::ui::Text* label = engine::ui::Text::create(text, "", kLabelFontSize);
    if (label != nullptr) {
        label->setColor(engine::Color3B(100, 100, 100));
    }
    return label;
}

}  // namespace

layer_update::layer_update() { listening_.listen(kStopDownload, &layer_update::on_update_stop); }

layer_update::~layer_update() = default;

layer_update* layer_update::create() {
    return engine::createAutoreleased<layer_update>();
}

// Looks at the disk on each call, so the result depends on when it runs: after cppimages() in
// init(), and again in finish(). Without the file an empty name is passed rather than a path that
// does not exist.
void layer_update::apply_label_font() {
    const std::string font = common_file(kFontFile);
    engine::TextRenderer::getInstance().setForcedFontFile(class_tools::file_exist(font) ? font : std::string());
}

bool layer_update::init() {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    class_global_data* global = get_share_global_data();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float w = size.width;
    const float h = size.height;
    setSize(size);

    // 1. The packages shipped inside the app, app's own variants after each.
    const int app = global->get_app_id();
    // With app id 12 this installs 3000, 3012, 4000, 4012, 5000, 5100, 7000 and 7012. It has to
    // come before cppimages(), which leaves existing files alone: packaged files go in first and
    // the compiled-in ones only fill gaps.
    for (int id : {3000, 3000 + app, 4000, 4000 + app, 5000, 5100, 7000, 7000 + app}) {
        global->install(id);
    }
    // 2-3. Assets the launch and its boxes need; the label font.
    cppimages();
    apply_label_font();

    // 4-5. Background, splash armature, logo and hint.
    back_ = make_image("scene_update/back.png");
    back_->setScale9Enabled(true);
    back_->setSize(size);
    back_->setPosition(engine::Vec2(w / 2, h / 2));
    addChild(back_);
    armature_ = UIArmature::create();
    armature_->init(common_file("scene_update/ani_logo.json"));
    armature_->setPosition(engine::Vec2(w / 2, h / 2));
    armature_->setVisible(false);
    // Lets the FadeOut below reach the armature's child parts, not just the node itself.
    armature_->setCascadeOpacityEnabled(true);
    addChild(armature_);
    logo_ = make_image("scene_update/logo.png");
    logo_->setPosition(engine::Vec2(w / 2, h / 2));
    logo_->setVisible(false);
    addChild(logo_);
    hint_ = make_image("scene_update/hint.png");
    hint_->setPosition(engine::Vec2(w / 2, h / 2));
    hint_->setVisible(false);
    addChild(hint_);

    // 6. Busy indicator and status label along the bottom.
    for (int i = 0; i < 4; ++i) {
        busy_[i] = make_label(kBusyTexts[i]);
        // Anchored at the left edge so that the text stays put while dots are added on its right;
        // centred labels would shift at each step. On a screen 960 wide they all start at x = 405.
        busy_[i]->setAnchorPoint(engine::Vec2(0, 0.5f));
        busy_[i]->setPosition(engine::Vec2(w / 2 - kBusyOffsetX, kLabelY));
        busy_[i]->setVisible(false);
        addChild(busy_[i]);
    }
    status_ = make_label("");
    // Shares its row with the busy labels, which is why start_updates() hides those before it sets
    // a text here.
    status_->setPosition(engine::Vec2(w / 2, kLabelY));
    addChild(status_);

    // 7. Progress along the bottom edge.
    progress_back_ = make_image("scene_update/progress1.png");
    progress_back_->setScale9Enabled(true);
    progress_back_->setSize(engine::Size(w, kProgressHeight));
    progress_back_->setPosition(engine::Vec2(w / 2, kProgressHeight / 2));
    addChild(progress_back_);
    progress_ = engine::ui::LoadingBar::create(common_file("scene_update/progress2.png"));
    progress_->setScale9Enabled(true);
    progress_->setSize(engine::Size(w, kProgressHeight));
    progress_->setPosition(engine::Vec2(w / 2, kProgressHeight / 2));
    addChild(progress_);

    // 8-9. Customer-service page until the reply names one; the tick.
    global->set_feedback_address(custom_template());
    schedule(&layer_update::on_update, kTickSeconds);
    // Both flags are cleared before the splash and the request start, since either of those leads
    // to code that sets them.
    update_done_ = false;
    animation_done_ = false;

    // 10. Splash.
    if (global->get_last_scene() != 0) {
        logo_->setVisible(true);
        runAction(engine::Sequence::create({engine::DelayTime::create(kReturnLogoSeconds),
                                            engine::CallFunc::create([this] { on_animation_finish(); })}));
    } else {
        armature_->setVisible(true);
        armature_->play("ani_logo", 0, false);
        // Transparent before it becomes visible, otherwise the hint would cover the armature at
        // full opacity until its fade begins.
        hint_->setOpacity(0);
        hint_->setVisible(true);
        // The two sequences interlock: the armature fades from 4.0 s to 4.5 s, the moment the hint
        // starts to fade in. The hint's sequence sets the length of the splash: 4.5 + 0.5 + 1.0 =
        // 6.0 s until on_animation_finish().
        armature_->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kArmatureFadeDelay), engine::FadeOut::create(kFadeSeconds)}));
        hint_->runAction(engine::Sequence::create({engine::DelayTime::create(kHintFadeDelay),
                                                   engine::FadeIn::create(kFadeSeconds),
                                                   engine::DelayTime::create(kHintHoldSeconds),
                                                   engine::CallFunc::create([this] { on_animation_finish(); })}));
        class_tools::play_effect(common_file("scene_update/sound.mp3"));
    }

    // 11.
    request_resources();
    return true;
}

void layer_update::on_update(float dt) {
    get_share_global_data()->update(dt);
}

void layer_update::start_loading() {
    // Ends a cycle still running from an earlier call; two cycles at once would switch the labels
    // against each other.
    busy_[0]->stopAllActions();
    for (engine::ui::Text* label : busy_) {
        label->setVisible(false);
    }
    auto only = [this](int shown) {
        return engine::CallFunc::create([this, shown] {
            for (int i = 0; i < 4; ++i) {
                busy_[i]->setVisible(i == shown);
            }
        });
    };
    // One action on busy_[0] drives all four labels, so stopping that node's actions stops the
    // whole indicator. A round takes 4 x 0.5 = 2 s.
    busy_[0]->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {only(0), engine::DelayTime::create(kBusyStepSeconds), only(1), engine::DelayTime::create(kBusyStepSeconds),
         only(2), engine::DelayTime::create(kBusyStepSeconds), only(3),
         engine::DelayTime::create(kBusyStepSeconds)})));
}

void layer_update::stop_loading() {
    // Stopped before hiding, or the next step of the cycle would show a label again.
    busy_[0]->stopAllActions();
    for (engine::ui::Text* label : busy_) {
        label->setVisible(false);
    }
}

// Needs at least one entry in pending_: with none, no result arrives and update_done_ stays false,
// which is the case end_without_updates() covers. Entries left updated or failed by an earlier
// round are requested again too.
void layer_update::start_updates() {
    stop_loading();
    status_->setText(kUnpacking);
    // All are marked running first, so that a result arriving before the
    // last request is queued does not take the others for ended.
    std::vector<int32_t> ids;
    for (auto& entry : pending_) {
        entry.second = kRunning;
        ids.push_back(entry.first);
    }
    for (int32_t id : ids) {
        // The package id rides along as the pointer's value; nothing is
        // allocated, so a stopped request leaks nothing.
        void* user = reinterpret_cast<void*>(static_cast<intptr_t>(id));
        const int request = get_share_game_update()->download_game(
            id, this, static_cast<SEL_DownloadCallFunc>(&layer_update::on_update_result), this,
            static_cast<SEL_UpdateProgressFunc>(&layer_update::on_update_progress), user);
        // A result may arrive before download_game() returns. on_update_result() has then already
        // changed the state, and storing the request id now would leave an ended request in
        // running_.
        if (pending_[id] == kRunning) {
            running_[id] = request;
        }
    }
    progress_->setPercent(0);
}

void layer_update::end_without_updates() {
    progress_->setPercent(100);
    stop_loading();
    update_done_ = true;
    run_finish_later();
    progress_back_->setVisible(false);
    progress_->setVisible(false);
}

// finish() runs from an action 0.1 s later, so on_update_result() returns to the updater before
// the scene is replaced.
void layer_update::run_finish_later() {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFinishDelay), engine::CallFunc::create([this] { finish(); })}));
}

void layer_update::on_update_progress(int done, int total) {
    // The product is taken in 64 bits because done * 100 overflows an int above 21,474,836:
    // 30,000,000 of 40,000,000 gives 3,000,000,000 / 40,000,000 = 75. The division rounds down,
    // and a total of 0 shows 0. No package id comes with the call, so with several updates the bar
    // shows whichever reported last.
    const int percent = total == 0 ? 0 : static_cast<int>(static_cast<int64_t>(done) * 100 / total);
    progress_->setPercent(static_cast<float>(percent));
    status_->setText(class_tools::string_replace_key_with_integer(kUnpackingPercent, "{VALUE}", percent));
}

void layer_update::on_update_result(int code, void* user) {
    // The request that just ended is the one of the running requests that
    // the updater no longer knows (the others wait or run).
    int32_t id = static_cast<int32_t>(reinterpret_cast<intptr_t>(user));
    for (const auto& entry : running_) {
        if (get_share_game_update()->select_download(entry.second) == 0) {
            id = entry.first;
            break;
        }
    }
    pending_[id] = code != 0 ? kFailed : kUpdated;
    running_.erase(id);
    // Nothing is decided while a package still runs. With 3000 updated, 5000 failed and 7000
    // running this returns, and the failure of 5000 is shown once 7000 ends.
    for (const auto& entry : pending_) {
        if (entry.second == kRunning) {
            return;
        }
    }
    for (const auto& entry : pending_) {
        if (entry.second == kFailed) {
            // Only one box per round, for the lowest failed id, as the map is ordered by id.
            // update_done_ stays false, so finish() keeps the login scene closed.
            show_failure(class_tools::string_replace_key_with_integer(kUpdateFailed, "{ID}", entry.first));
            return;
        }
    }
    progress_->setPercent(100);
    update_done_ = true;
    run_finish_later();
}

void layer_update::on_animation_finish() {
    animation_done_ = true;
    finish();
}

// Called from both the splash and the update side; the call that finds one flag missing returns
// and leaves the scene change to the other side.
void layer_update::finish() {
    if (!update_done_ || !animation_done_) {
        return;
    }
    // The updates may have brought or replaced the font file since init(), so the choice is made
    // again before the login scene builds its labels.
    apply_label_font();
    ++finished_;
    engine::Scene* scene = scene_road::make_scene(scene_road::stop::logon);
    if (scene == nullptr) {
        return;
    }
    engine::Director::getInstance()->replaceScene(scene);
}

void layer_update::on_update_stop(engine::Ref* object) {
    (void)object;
    // Holds a reference across the loop, so the layer still exists for running_.clear() even if
    // stopping a request releases another reference to it.
    retain();
    for (const auto& entry : running_) {
        get_share_game_update()->stop_download(entry.second);
    }
    // pending_ keeps its running states and update_done_ is not set here, so stopping does not
    // count as completing the updates.
    running_.clear();
    release();
}
