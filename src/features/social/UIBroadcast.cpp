#include "features/social/UIBroadcast.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "net/class_game_push.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"

namespace {
UIBroadcast* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBackPicture = "common/broadcast/back.png";
const char* const kTitlePicture = "common/broadcast/title.png";
const engine::Color3B kTextColour(97, 36, 15);
// Actions a tap in the game scene passes over.
const char* const kLobbyOnlyActions[] = {"opend:4", "opend:22"};
}  // namespace

UIBroadcast::UIBroadcast() {
    g_instance = this;
    get_share_game_push()->insert_listener(this);
}

UIBroadcast::~UIBroadcast() {
    // Clears the pointer only if it still means this popup, so a newer one stays registered.
    if (g_instance == this) g_instance = nullptr;
    get_share_game_push()->delete_listener(this);
}

UIBroadcast* UIBroadcast::Instance() { return UIBaseView::single_instance(g_instance); }

void UIBroadcast::ShowBroadcast() {
    UIBroadcast* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show_broadcast();
}

void UIBroadcast::show_broadcast() {
    // Lines that arrived while the popup was hidden have no place yet, so they are laid out before
    // it shows.
    layout();
    setVisible(true);
}

bool UIBroadcast::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(kBackPicture));
    popup_kit::add_picture(this, kTitlePicture, engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    scroll_ = engine::ui::ScrollView::create();
    if (scroll_ == nullptr) return false;
    scroll_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll_->setBounceEnabled(true);
    scroll_->setSize(engine::Size(kViewWidth, kViewHeight));
    scroll_->setAnchorPoint(engine::Vec2(0, 0));
    scroll_->setPosition(engine::Vec2(kViewX, kViewY));
    addChild(scroll_);
    for (const struct_push_message& message : get_share_game_push()->message_history) {
        insert_message(message.text, message.action);
    }
    return true;
}

void UIBroadcast::on_push_message(std::string text, std::string action) {
    insert_message(std::move(text), std::move(action));
}

void UIBroadcast::on_push_bugle(std::string text, std::string action) {
    insert_message(std::move(text), std::move(action));
}

UIRichText* UIBroadcast::text_of(engine::ui::ImageView* line) {
    if (line == nullptr) return nullptr;
    for (engine::Node* child : line->getChildren()) {
        if (auto* rich = dynamic_cast<UIRichText*>(child)) return rich;
    }
    return nullptr;
}

void UIBroadcast::insert_message(std::string text, std::string action) {
    // The popup listens from its constructor on, before init has made the scroll view.
    if (scroll_ == nullptr) return;
    engine::ui::ImageView* holder = engine::ui::ImageView::create();
    if (holder == nullptr) return;
    scroll_->addChild(holder);
    holder->setAnchorPoint(engine::Vec2(0, 1));
    lines_.push_back(holder);

    UIRichText* rich = UIRichText::create("Arial", kFontSize, kTextColour, kViewWidth, kLineHeight);
    if (rich == nullptr) return;
    rich->setPosition(engine::Vec2(0, 0));
    holder->addChild(rich);
    rich->setTouchEnabled(true);
    rich->addTouchEventListener(this, &UIBroadcast::on_touch_event);
    // The action is wrapped in an engine::String because a user object has to be an engine::Ref.
    rich->setUserObject(engine::String::create(action));
    rich->setText(text.c_str());
    rich->setVisible(true);

    // Read after setText, since the height depends on how the text wraps.
    const float height = rich->getContentSize().height;
    total_height_ = static_cast<int>(static_cast<float>(total_height_) + height) + kLineGap;
    // The holder's tag stores the line's height for layout, so it must not be used as an
    // identifier.
    holder->setTag(static_cast<int>(height));
    if (isVisible()) layout();
}

void UIBroadcast::layout() {
    if (scroll_ == nullptr) return;
    const float view_height = scroll_->getContentSize().height;
    scroll_->setInnerContainerSize(
        engine::Size(kInnerWidth, std::max(static_cast<float>(total_height_), view_height)));
    int y = static_cast<int>(scroll_->getInnerContainerSize().height);
    for (engine::ui::ImageView* holder : lines_) {
        holder->setPosition(engine::Vec2(kLineInset, static_cast<float>(y) - kLineInset));
        y = y - holder->getTag() - kLineGap;
    }
    if (view_height <= static_cast<float>(total_height_)) scroll_->jumpToBottom();
}

void UIBroadcast::on_touch_event(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    auto* action = node != nullptr ? dynamic_cast<engine::String*>(node->getUserObject()) : nullptr;
    // A line without an action does nothing when tapped and makes no click.
    if (action == nullptr || action->getString().empty()) return;
    if (get_share_global_data()->get_curr_scene() == kGameScene) {
        for (const char* passed : kLobbyOnlyActions) {
            // Only an exact match is passed over, and it returns before the click sound.
            if (action->getString() == passed) return;
        }
    }
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(action->getString()));
    popup_kit::play_click();
}
