/*
 * Builds the widgets of one task row once and refills them for whatever task the row is given.
 * setData keeps a copy of the task and derives the picture, texts, bar and button look from it; a
 * touch on the button later acts on the status in that copy, not on the shared list. Rows are
 * reused for different tasks, so a refill sets visibility and touch both ways rather than relying
 * on the state init left.
 */
#include "features/welfare/UITaskItem.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "features/welfare/UITask.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

constexpr int kStatusRunning = 1;
constexpr int kStatusClaimable = 2;
constexpr int kPercentFull = 100;
constexpr int kPercentLeast = 2;

constexpr float kBarWidth = 354;
constexpr float kBarHeight = 22;
constexpr float kNameSize = 26;
constexpr float kAwardSize = 22;
constexpr float kCountSize = 20;
constexpr float kButtonTitleSize = 28;
const engine::Color3B kNameColour(121, 57, 21);
const engine::Color3B kAwardColour(244, 107, 24);
const engine::Color3B kWhite(255, 255, 255);

const char* const kBack = "common/task/item_back.png";
const char* const kDefaultLogo = "common/task/type.png";
const char* const kBarBack = "common/task/progress_back.png";
const char* const kBar = "common/task/progress.png";
const char* const kButtonGo = "common/task/btn_task.png";
const char* const kButtonClaim = "common/task/btn_award.png";
const char* const kButtonClaimed = "common/task/btn_alaward.png";
const char* const kCaptionFont = "common/task/task_btn.fnt";

// Returns null if the text cannot be made, without touching the parent. The position is relative
// to the parent, so the same helper serves the row and the bar's back.
engine::ui::Text* make_label(engine::Node* parent, float size, const engine::Color3B& colour, const engine::Vec2& anchor,
                             const engine::Vec2& at) {
    engine::ui::Text* label = engine::ui::Text::create("", "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}
}  // namespace

UITaskItem* UITaskItem::create() { return engine::createAutoreleased<UITaskItem>(); }

bool UITaskItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file(kBack));
    setScale9Enabled(true);
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0, 0.5f));
    // Children are placed from the row's anchor: x from its left edge, y
    // from its middle line.
    logo_ = engine::ui::ImageView::create(popup_kit::common_file(kDefaultLogo));
    if (logo_ == nullptr) return false;
    logo_->setPosition(engine::Vec2(60, -2));
    addChild(logo_);
    name_ = make_label(this, kNameSize, kNameColour, engine::Vec2(0, 0.5f), engine::Vec2(155, 30));
    award_ = make_label(this, kAwardSize, kAwardColour, engine::Vec2(0, 0.5f), engine::Vec2(155, -28));
    bar_back_ = engine::ui::ImageView::create(popup_kit::common_file(kBarBack));
    bar_ = engine::ui::LoadingBar::create(popup_kit::common_file(kBar), 0);
    // The back must be checked before the bar and the count are attached to it.
    if (name_ == nullptr || award_ == nullptr || bar_back_ == nullptr || bar_ == nullptr) return false;
    bar_back_->setScale9Enabled(true);
    bar_back_->setSize(engine::Size(kBarWidth, kBarHeight));
    bar_back_->setPosition(engine::Vec2(328, 0));
    addChild(bar_back_);
    // The bar and its count sit on the back's centre.
    bar_->setPosition(engine::Vec2(0, 0));
    bar_back_->addChild(bar_);
    count_ = make_label(bar_back_, kCountSize, kWhite, engine::Vec2(0.5f, 0.5f), engine::Vec2(0, 0));
    button_ = UIButtonEx::create();
    if (count_ == nullptr || button_ == nullptr) return false;
    button_->loadTextureNormal(popup_kit::common_file(kButtonGo));
    button_->setTitleFontSize(kButtonTitleSize);
    button_->setTitleColor(kWhite);
    button_->setPressedActionEnabled(true);
    button_->setPosition(engine::Vec2(620, 0));
    button_->addTouchEventListener(this, &UITaskItem::on_btn_ok);
    addChild(button_);
    caption_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kCaptionFont));
    if (caption_ == nullptr) return false;
    caption_->setPosition(engine::Vec2(0, 0));
    // As a child of the button, the caption follows it, and setData can switch it without
    // reloading the button.
    button_->addChild(caption_);
    return true;
}

int UITaskItem::shown_percent(int current, int target) {
    // A task without a target has no share to show, and the division below would fail on zero.
    if (target == 0) return 0;
    // The product is taken in 64 bits: a count of 30000000 times 100 is 3000000000, too large for
    // a 32-bit int. The division drops the fraction, so 3 of 7 gives 42.
    const long long percent = static_cast<long long>(current) * kPercentFull / target;
    // Progress under one percent also ends here: 1 of 200 gives 0 and hides the bar, as does a
    // negative count with a positive target.
    if (percent <= 0) return 0;
    // 1 of 100 is drawn as 2, the smallest bar shown.
    if (percent == 1) return kPercentLeast;
    // A count past its target is capped: 5 of 4 gives 125 and shows as 100, while 199 of 200 gives
    // 99 and stays there.
    if (percent > kPercentFull - 1) return kPercentFull;
    return static_cast<int>(percent);
}

std::string UITaskItem::logo_file(const std::string& logo_url) {
    // The empty test has to come first, because the next one reads the first character.
    if (logo_url.empty() || logo_url[0] == '/' || logo_url.find('\\') != std::string::npos) return "";
    // A ".." segment would leave the package's folder.
    size_t start = 0;
    // The bound includes the length itself, so an empty last segment, as in "a/", is still
    // compared; that position is valid for find and compare. The loop ends when start passes the
    // length.
    while (start <= logo_url.size()) {
        size_t end = logo_url.find('/', start);
        if (end == std::string::npos) end = logo_url.size();
        // Whole segments are compared, so "a/../b.png" is refused while "a..b.png" passes.
        if (logo_url.compare(start, end - start, "..") == 0) return "";
        start = end + 1;
    }
    return get_share_global_data()->get_common_file(kLogoPackage, logo_url);
}

std::string UITaskItem::award_text(const std::string& reward_name) {
    return class_tools::string_replace_key(reward_name, "\\n", ",");
}

void UITaskItem::setData(const struct_task_data& task) {
    // The copy keeps the row independent of the caller's task, which may be gone by the time the
    // button is touched.
    task_ = task;
    const std::string logo = logo_file(task.task_logo_url);
    if (!logo.empty() && class_tools::file_exist(logo)) logo_->loadTexture(logo);
    name_->setString(task.task_name);
    award_->setString(award_text(task.reward_name));
    char count[64];
    // Two 32-bit ints take at most 11 characters each, so with the slash and the terminator 24
    // bytes are enough. The label shows the raw counts, even where the bar is capped.
    std::snprintf(count, sizeof count, "%d/%d", task.curr_count, task.complete_count);
    count_->setString(count);
    const int percent = shown_percent(task.curr_count, task.complete_count);
    bar_->setVisible(percent != 0);
    bar_->setPercent(static_cast<float>(percent));
    caption_->setString(task.btn_name);
    if (task.status == kStatusRunning) {
        button_->loadTextureNormal(popup_kit::common_file(kButtonGo));
        // Touch has to be switched on explicitly, since an earlier claim or a claimed task may
        // have left this button off.
        button_->setTouchEnabled(true);
        caption_->setVisible(true);
    } else if (task.status == kStatusClaimable) {
        button_->loadTextureNormal(popup_kit::common_file(kButtonClaim));
        button_->setTouchEnabled(true);
        caption_->setVisible(false);
    } else {
        button_->loadTextureNormal(popup_kit::common_file(kButtonClaimed));
        button_->setTouchEnabled(false);
        caption_->setVisible(false);
    }
}

void UITaskItem::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (task_.status == kStatusClaimable) {
        // Touch goes off before the request is sent, so a second tap cannot ask for the same award
        // twice. It returns when setData next shows a running or claimable task.
        button_->setTouchEnabled(false);
        get_share_global_web_data()->request_task_award(task_.task_id);
    } else if (task_.status == kStatusRunning) {
        // A running task without a URL posts nothing, but the popup is still hidden below.
        if (!task_.task_url.empty()) {
            get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(task_.task_url));
        }
        UITask* popup = UITask::Instance();
        if (popup != nullptr) popup->setVisible(false);
    }
}
