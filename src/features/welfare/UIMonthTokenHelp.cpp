/*
 * Builds a help popup with two lines of text and a play button, and turns a press of that button
 * into an "enter:" message for the game observer. ShowTokenHelp() obtains the single popup through
 * g_instance, raises it and shows it; game_to_play() picks the game when the press ends, so the
 * stored location is read at that moment.
 */
#include "features/welfare/UIMonthTokenHelp.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIMonthTokenHelp* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

// "last_game_location" holds the game id times 1000 plus the room id.
constexpr long long kRoomDigits = 1000;
constexpr float kTextSize = 24;
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kYellow(255, 224, 18);

engine::ui::Text* add_text(engine::Node* parent, const char* text, const engine::Color3B& colour,
                           const engine::Vec2& at) {
    engine::ui::Text* label = engine::ui::Text::create(text, "", kTextSize);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}
}  // namespace

UIMonthTokenHelp::~UIMonthTokenHelp() {
    // Another object of this class may die while g_instance points elsewhere, so the pointer is
    // cleared just for its own object.
    if (g_instance == this) g_instance = nullptr;
}

UIMonthTokenHelp* UIMonthTokenHelp::Instance() { return UIBaseView::single_instance(g_instance); }

void UIMonthTokenHelp::ShowTokenHelp() {
    UIMonthTokenHelp* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}

bool UIMonthTokenHelp::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/monthtoken/help_bg.png"));
    setSize(engine::Size(kWidth, kHeight));
    get_close()->loadTextureNormal(popup_kit::common_file("common/monthtoken/btn_close.png"));
    get_close()->setPosition(engine::Vec2(318, 177));
    add_text(this, "对局获胜奖励可得", kWhite, engine::Vec2(-88, 80));
    add_text(this, "30经验", kYellow, engine::Vec2(48, 80));
    play_ = popup_kit::add_button(this, "common/monthtoken/btn_play.png", engine::Vec2(210, 90), true);
    if (play_ == nullptr) return false;
    play_->addTouchEventListener(this, &UIMonthTokenHelp::on_btn_play_game);
    return true;
}

bool UIMonthTokenHelp::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

int UIMonthTokenHelp::game_to_play() {
    class_global_data* global = get_share_global_data();
    const long long location = global->get_config_value("last_game_location", 0LL);
    // Integer division drops the room: 12034 gives game 12. Values from -999 to 999, including the
    // default 0, would give game 0 and go on to the lobby list instead.
    if (location >= kRoomDigits || location <= -kRoomDigits) return static_cast<int>(location / kRoomDigits);
    const std::vector<struct_game_item>& groups = global->game_items;
    // Both levels are checked first, since front() on an empty vector is undefined.
    if (groups.empty() || groups.front().list.empty()) return 0;
    return groups.front().list.front();
}

void UIMonthTokenHelp::on_btn_play_game(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // With no stored game and no lobby game this still posts "enter:0".
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create("enter:" + std::to_string(game_to_play())));
}
