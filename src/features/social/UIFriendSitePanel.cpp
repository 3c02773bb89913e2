/*
 * Collects six digits from a keypad, looks the number up on the server and opens the info popup
 * for the room found. count_ is the state shared by the key handlers: places below it hold one
 * digit each, the others are empty, and it is also the index of the next free place. The sixth
 * digit makes on_btn_item call send_number, which checks the text and sends the request with this
 * panel as receiver. on_auxi_result then resolves the reply against the shared game data. The two
 * buttons on the left only open other popups.
 */
#include "features/social/UIFriendSitePanel.h"

#include <cstdlib>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "engine/director.h"
#include "features/social/UIFriendSiteCreatePanel.h"
#include "features/social/UIFriendSiteInfoPanel.h"
#include "features/social/UIFriendSiteRoomPanel.h"
#include "net/class_game_auxi.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_kit.h"

namespace {
UIFriendSitePanel* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBackPicture = "common/transparent.png";
const char* const kMaskPicture = "back2.jpg";
const char* const kCreatePicture = "common/friendsite/btn_create.png";
const char* const kRoomPicture = "common/friendsite/btn_room.png";
const char* const kJoinPicture = "common/friendsite/join/join_back.png";
const char* const kTitlePicture = "common/friendsite/join/title.png";
const char* const kStripPicture = "common/friendsite/join/join_img_label.png";
const char* const kKeyPicture = "common/friendsite/join/btn_item.png";
const char* const kDeletePicture = "common/friendsite/join/btn_delete.png";
const char* const kClearPicture = "common/friendsite/join/btn_clear.png";
const char* const kKeyFont = "common/friendsite/join/fnt_num.fnt";

constexpr float kCreateY = 119;
constexpr float kRoomY = -124;
constexpr float kCloseRight = 240;
constexpr float kCloseY = 206;
constexpr int kWideButtonX = -300;
constexpr int kWideJoinX = 230;
constexpr float kButtonFromCentre = 750;
constexpr float kJoinFromCentre = 275;
constexpr float kStripY = 128;
constexpr float kDigitY = 130;
constexpr float kDigitFirstX = -195;
// Six places from -195 in steps of 78 end at 195, so the display is centred on the join panel.
constexpr float kDigitStep = 78;
const engine::Color3B kDigitColour(126, 76, 76);
const float kKeyRows[] = {47, -27, -101};
const float kKeyColumns[] = {-160, 0, 160};
// Continues the 74 step between the rows above: 47, -27, -101, -175.
constexpr float kBottomRowY = -175;

const char* const kTextFormat1 = "房号格式不正确(1)";
const char* const kTextFormat2 = "房号格式不正确(2)";
const char* const kTextFormat3 = "房号格式不正确(3)";
const char* const kTextNoGame = "游戏信息不存在，请核对后再试(1)。";
const char* const kTextNoEntry = "游戏信息不存在，请核对后再试(2)。";
const char* const kTextNoVariant = "游戏信息不存在，请核对后再试(3)。";

void toast(const std::string& text) { UIHinting::ShowHinting(text, false); }

UIButtonEx* add_key(engine::Node* parent, const char* picture, const engine::Vec2& at) {
    return popup_kit::add_button(parent, picture, at, true);
}

// The bitmap-font digit on a key.
bool label_key(UIButtonEx* key, const std::string& text) {
    auto* label = engine::ui::TextBMFont::create(text, popup_kit::common_file(kKeyFont));
    if (label == nullptr) return false;
    label->setPosition(engine::Vec2(0, 0));
    key->addChild(label);
    return true;
}
}  // namespace

UIFriendSitePanel::~UIFriendSitePanel() {
    if (g_instance == this) g_instance = nullptr;
}

UIFriendSitePanel* UIFriendSitePanel::Instance() {
    return g_instance != nullptr && UIBaseView::is_under_main(g_instance) ? g_instance : nullptr;
}

void UIFriendSitePanel::ShowFriendSitePanel(int game) {
    UIFriendSitePanel* panel = UIBaseView::single_instance(g_instance);
    if (panel == nullptr) return;
    panel->setLocalZOrder(class_tools::get_index());
    panel->show(game);
}

// On narrow screens the result lies 750 left of the right edge, as width / 2 is that edge seen
// from the centre: a width of 960 gives 480 - 750 = -270. From kWideWidth on the place is fixed at
// -300.
int UIFriendSitePanel::button_x(float width) {
    if (width >= kWideWidth) return kWideButtonX;
    return static_cast<int>(width / 2 - kButtonFromCentre);
}

// Follows the same scheme as button_x with 275 from the right edge: 960 gives 205, and 1000 or
// more gives 230.
int UIFriendSitePanel::join_x(float width) {
    if (width >= kWideWidth) return kWideJoinX;
    return static_cast<int>(width / 2 - kJoinFromCentre);
}

bool UIFriendSitePanel::init() {
    if (!UIPopups::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setSize(visible);
    loadTexture(popup_kit::common_file(kBackPicture));
    class_global_data* global = get_share_global_data();
    get_mask()->loadTexture(global->get_common_file(global->get_resource_id() + global->get_app_id(), kMaskPicture));
    get_mask()->setSize(visible);

    const float bx = static_cast<float>(button_x(visible.width));
    const float jx = static_cast<float>(join_x(visible.width));
    create_ = popup_kit::add_button(this, kCreatePicture, engine::Vec2(bx, kCreateY), true);
    room_ = popup_kit::add_button(this, kRoomPicture, engine::Vec2(bx, kRoomY), true);
    join_ = popup_kit::add_picture(this, kJoinPicture, engine::Vec2(jx, 0));
    // join_ has to be tested before its height is read and children are added to it.
    if (create_ == nullptr || room_ == nullptr || join_ == nullptr) return false;
    create_->addTouchEventListener(this, &UIFriendSitePanel::on_btn_create);
    room_->addTouchEventListener(this, &UIFriendSitePanel::on_btn_room);
    // The close button is placed in the panel, not in join_, so jx is added to keep it at the join
    // picture's corner when that moves with the width.
    get_close()->setPosition(engine::Vec2(jx + kCloseRight, kCloseY));

    // The join panel's children are placed from its centre.
    const float join_height = join_->getContentSize().height;
    const engine::Vec2 title_at(0, join_height / 2 - popup_kit::kTitleInset);
    if (popup_kit::add_picture(join_, kTitlePicture, title_at) == nullptr) return false;
    if (popup_kit::add_picture(join_, kStripPicture, engine::Vec2(0, kStripY)) == nullptr) return false;
    for (int i = 0; i < kDigits; ++i) {
        digits_[i] = popup_kit::add_label(join_, "", kDigitSize,
                                          engine::Vec2(kDigitFirstX + kDigitStep * static_cast<float>(i), kDigitY));
        if (digits_[i] == nullptr) return false;
        digits_[i]->setColor(kDigitColour);
    }
    for (int digit = 1; digit <= 9; ++digit) {
        // Digits fill the grid row by row from the top left: 8 gives row 2 and column 1, which is
        // the place (0, -101).
        const int row = (digit - 1) / 3;
        const int column = (digit - 1) % 3;
        UIButtonEx* key = add_key(join_, kKeyPicture, engine::Vec2(kKeyColumns[column], kKeyRows[row]));
        if (key == nullptr) return false;
        // The tag carries the digit that on_btn_item types, so it must match the label drawn on
        // the key.
        key->setTag(digit);
        if (!label_key(key, class_tools::string_replace_key_with_integer("{NUM}", "{NUM}", digit))) return false;
        key->addTouchEventListener(this, &UIFriendSitePanel::on_btn_item);
        keys_[digit - 1] = key;
    }
    delete_ = add_key(join_, kDeletePicture, engine::Vec2(kKeyColumns[0], kBottomRowY));
    key0_ = add_key(join_, kKeyPicture, engine::Vec2(kKeyColumns[1], kBottomRowY));
    clear_ = add_key(join_, kClearPicture, engine::Vec2(kKeyColumns[2], kBottomRowY));
    if (delete_ == nullptr || key0_ == nullptr || clear_ == nullptr) return false;
    // Zero stands outside keys_, whose index is digit - 1, but shares the handler of the other
    // digits through its tag.
    key0_->setTag(0);
    if (!label_key(key0_, "0")) return false;
    key0_->addTouchEventListener(this, &UIFriendSitePanel::on_btn_item);
    delete_->addTouchEventListener(this, &UIFriendSitePanel::on_btn_delete);
    clear_->addTouchEventListener(this, &UIFriendSitePanel::on_btn_clear);
    return true;
}

void UIFriendSitePanel::show(int game) {
    game_ = game;
    setVisible(true);
}

void UIFriendSitePanel::on_btn_create(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    // game_ is the id from the latest show; with 0 the creation popup picks its first button.
    UIFriendSiteCreatePanel::ShowFriendSiteCreatePanel(game_);
    popup_kit::play_click();
}

void UIFriendSitePanel::on_btn_room(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    UIFriendSiteRoomPanel::ShowFriendSiteRoomPanel();
    popup_kit::play_click();
}

void UIFriendSitePanel::on_btn_item(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    auto* key = dynamic_cast<engine::ui::Widget*>(sender);
    // With a full display further keys click but change nothing. This also keeps the index below
    // inside digits_.
    if (key == nullptr || count_ >= kDigits) return;
    digits_[count_]->setText(std::to_string(key->getTag()));
    ++count_;
    // Sending happens just on the step from five to six digits. The display is not cleared by the
    // answer, so another try needs delete or clear first.
    if (count_ == kDigits) send_number();
}

void UIFriendSitePanel::on_btn_delete(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (count_ <= 0) return;
    // count_ points one past the last digit, so it is lowered first: with three digits typed,
    // place 2 is emptied.
    --count_;
    digits_[count_]->setText("");
}

void UIFriendSitePanel::on_btn_clear(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Texts and count_ are reset together; a count left at 6 would block the keys on an empty
    // display.
    for (engine::ui::Text* digit : digits_) digit->setText("");
    count_ = 0;
}

// Empty places add nothing, so the length equals the number of typed digits: 1, 2, 3 gives "123".
std::string UIFriendSitePanel::number_text() const {
    std::string text;
    for (const engine::ui::Text* digit : digits_) text += digit->getText();
    return text;
}

void UIFriendSitePanel::send_number() {
    const std::string text = number_text();
    // The order of the tests matters: once the text is known to be six digits, atoi gives at most
    // 999999, which fits an int. The number at the end of each message tells which test failed.
    if (text.size() != static_cast<size_t>(kDigits)) {
        toast(kTextFormat1);
        return;
    }
    if (!class_tools::is_number_characters(text)) {
        toast(kTextFormat2);
        return;
    }
    const int number = std::atoi(text.c_str());
    // This is what rejects a leading zero: "012345" becomes 12345, below 100000.
    if (number < kLowestNumber || number > kHighestNumber) {
        toast(kTextFormat3);
        return;
    }
    // The loading display goes up before the request, so that the answer's call to take it down
    // comes after it.
    UILoading::ShowLoading(true, "", true);
    get_share_game_auxi()->action(kKindLookup, number, "", this);
}

void UIFriendSitePanel::on_auxi_result(int kind, int code, std::string text) {
    // Runs ahead of every return below, so no outcome leaves the loading display up.
    UILoading::ShowLoading(false, "", true);
    if (kind != kKindLookup) return;
    // The meaning of text depends on the code: a message to show on failure, a JSON object on
    // success.
    if (code != class_game_auxi::kCodeSuccess) {
        toast(text);
        return;
    }
    Json::Value reply;
    if (!parse_json_text(text, reply) || !reply.isObject()) return;
    const int32_t game = hall_json::read_int(reply, "gameid");
    const int32_t room = hall_json::read_int(reply, "roomid");
    const int32_t number = hall_json::read_int(reply, "code");
    const int32_t tallykind = hall_json::read_int(reply, "tallykind");
    const std::string nickname = hall_json::read_text(reply, "nickname");
    class_global_data* global = get_share_global_data();
    // The reply holds ids only, so names come from local data in three steps: the game, its
    // friend-room entry, then the variant under tallykind. A miss at any step shows its own
    // message and opens nothing.
    if (!global->get_game_data(game)) {
        toast(kTextNoGame);
        return;
    }
    struct_friendsite site;
    if (!global->get_friendsite_data(site, game)) {
        toast(kTextNoEntry);
        return;
    }
    auto variant = site.items.find(tallykind);
    if (variant == site.items.end()) {
        toast(kTextNoVariant);
        return;
    }
    // The number passed on is the one in the reply's "code" field, not the text on the display.
    UIFriendSiteInfoPanel::ShowFriendSiteInfoPanel(nickname, site.name, variant->second.name, game, room, number);
}
