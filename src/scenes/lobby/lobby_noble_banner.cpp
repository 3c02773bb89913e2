/*
 * Builds the banner's three children once and reuses them for each announcement. show() queues an
 * entry and, when idle, calls on_action_finish(), which takes the front entry, loads its pictures
 * and text, lays them out by the text's width and runs a timed action whose last step calls
 * on_action_finish() again. That loop drains the queue and stops when it is empty; playing_ keeps
 * a second loop from starting beside it.
 */
#include "scenes/lobby/lobby_noble_banner.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/ui/image_view.h"
#include "ui/kit/UIRichText.h"

namespace {
const char* const kBackTemplate = "scene_room/noble_enter_back{VIPID}.png";
const char* const kBadgeTemplate = "scene_room/noble{VIPID}.png";
const char* const kNameColour = "<color value=0xfff4df51>";
const char* const kWordsColour = "<color value=0xffffffff>";
const char* const kOnline = "上线了";

std::string common_picture(const char* name_template, int level) {
    class_global_data* global = get_share_global_data();
    const std::string name = class_tools::string_replace_key_with_integer(name_template, "{VIPID}", level);
    return global->get_common_file(global->get_resource_id(), name);
}
}  // namespace

UINobleEnterPanel* UINobleEnterPanel::create() { return engine::createAutoreleased<UINobleEnterPanel>(); }

bool UINobleEnterPanel::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    background_ = engine::ui::ImageView::create();
    background_->setPosition(engine::Vec2(0, 0));
    addChild(background_);
    text_ = UIRichText::create("Arial", kFontSize, engine::Color3B::WHITE, 0, 0);
    if (text_ == nullptr) return false;
    text_->setAnchorPoint(engine::Vec2(0, 0.5f));
    addChild(text_);
    badge_ = engine::ui::ImageView::create();
    badge_->setPosition(engine::Vec2(0, kBadgeY));
    addChild(badge_);
    setVisible(false);
    return true;
}

std::string UINobleEnterPanel::banner_markup(const std::string& name) {
    std::string clean = name;
    const std::string tag = "<color";
    // From the start each time: taking one out can join two halves of another.
    for (size_t at = clean.find(tag); at != std::string::npos; at = clean.find(tag)) {
        // The name "<col<coloror" becomes "<color" after the first cut, and the next pass empties
        // it.
        clean.erase(at, tag.size());
    }
    return std::string(kNameColour) + clean + kWordsColour + kOnline;
}

void UINobleEnterPanel::show(int level, std::string name) {
    queue_.emplace_back(level, std::move(name));
    if (!playing_) on_action_finish();
}

void UINobleEnterPanel::on_action_finish() {
    playing_ = false;
    setVisible(false);
    if (queue_.empty()) return;
    // A copy, not a reference: pop_front() destroys the entry while level and name are still
    // needed below.
    const auto [level, name] = queue_.front();
    queue_.pop_front();
    current_name_ = name;

    // Level 3 gets background 6 but badge 3; level 8 gets 8 for both.
    background_file_ = common_picture(kBackTemplate, level > kSharedBackLevel ? level : kSharedBackLevel);
    badge_file_ = common_picture(kBadgeTemplate, level);
    background_->loadTexture(background_file_);
    badge_->loadTexture(badge_file_);
    text_->setText(banner_markup(name).c_str());

    // Measured after setText(), since the layout follows the new text. A text 130 wide makes the
    // banner 200 wide: the badge goes to x -100, the text starts at -60, and a picture 400 wide is
    // scaled by 0.5.
    const float w = text_->getSize().width;
    const float back_width = background_->getContentSize().width;
    if (back_width != 0) background_->setScaleX((w + kPadding) / back_width);
    badge_->setPositionX(-(w + kPadding) / 2);
    text_->setPositionX(-(w + kPadding) / 2 + kTextOffset);

    playing_ = true;
    // Transparent before it becomes visible, so the fade starts from nothing.
    setOpacity(0);
    setVisible(true);
    runAction(engine::Sequence::create(engine::FadeIn::create(kFadeInSeconds), engine::DelayTime::create(kStaySeconds),
                                       engine::FadeOut::create(kFadeOutSeconds), engine::DelayTime::create(kPauseSeconds),
                                       engine::CallFunc::create([this] { on_action_finish(); })));
}
