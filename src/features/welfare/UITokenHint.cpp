/*
 * ShowTokenHint fetches the shared popup and hands the two award maps to show(), which refills a
 * pool of cells, sets the recharge line, lays out the grid and makes the hint visible. The cells
 * hang in the scroll view built by init(), so init() has to succeed before show() or get_a_item()
 * runs. The pay button hides the hint and posts a task command on the observer instead of opening
 * a page itself.
 */
#include "features/welfare/UITokenHint.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "features/welfare/UIMonthTokenItem.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UITokenHint* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr int kPropGold = 1;
constexpr int kPropIngot = 2;
constexpr int kGridLimit = 6;
constexpr float kListWidth = 470;
constexpr float kListHeight = 250;
// Cell x positions in the inner container, 155 apart and symmetric about 235, half of kListWidth.
// show() indexes this with i % kColumns, so it needs an entry for each column.
constexpr float kColumnX[] = {80, 235, 390};
constexpr float kFrameRaise = 50;
constexpr float kItemTextSize = 24;
constexpr float kRechargeSize = 24;
constexpr float kIconScale = 0.8f;
const engine::Color3B kItemColour(161, 82, 30);
const engine::Color3B kRechargeColour(112, 42, 26);
}  // namespace

// ---- Item -------------------------------------------------------------------------

UITokenHintItem* UITokenHintItem::create() { return engine::createAutoreleased<UITokenHintItem>(); }

bool UITokenHintItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file("common/monthtoken/tokenhint_item.png"));
    icon_ = engine::ui::ImageView::create();
    count_ = engine::ui::Text::create("", "", kItemTextSize);
    if (icon_ == nullptr || count_ == nullptr) return false;
    icon_->setScale(kIconScale);
    icon_->setPosition(engine::Vec2(0, 14));
    addChild(icon_);
    count_->setColor(kItemColour);
    count_->setPosition(engine::Vec2(0, -35));
    addChild(count_);
    return true;
}

void UITokenHintItem::set_prop_data(int id, int count, bool is_status) {
    icon_->loadTexture(month_token_text::award_picture(id, is_status));
    const std::string name = month_token_text::award_name(id, is_status);
    // A status item's count is a time in seconds, shown in whole days: the integer division drops
    // a part day, so 2.5 * kSecondsPerDay reads "x2天". An id without a name gives a blank label,
    // not a bare number.
    if (is_status) {
        count_->setString(name.empty() ? "" : name + "x" + std::to_string(count / month_token_text::kSecondsPerDay) +
                                                  "天");
        return;
    }
    const std::string amount = class_tools::format_gold_string(count);
    // Ingots and gold have their names written here, so their text does not depend on
    // award_name().
    if (id == kPropIngot) {
        count_->setString("元宝x" + amount);
    } else if (id == kPropGold) {
        count_->setString("金币x" + amount);
    } else {
        count_->setString(name.empty() ? "" : name + "x" + amount);
    }
}

// ---- Hint -------------------------------------------------------------------------

UITokenHint::~UITokenHint() {
    // The check keeps a popup that is destroyed late from clearing the pointer to a newer one.
    if (g_instance == this) g_instance = nullptr;
}

UITokenHint* UITokenHint::create() { return engine::createAutoreleased<UITokenHint>(); }

UITokenHint* UITokenHint::Instance() { return UIBaseView::single_instance(g_instance); }

void UITokenHint::ShowTokenHint(std::map<int, int> props, std::map<int, int> statuses, int amount) {
    UITokenHint* hint = Instance();
    if (hint == nullptr) return;
    hint->setLocalZOrder(class_tools::get_index());
    hint->show(props, statuses, amount);
}

bool UITokenHint::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/monthtoken/tokenhint_bg.png"));
    setSize(engine::Size(kWidth, kHeight));
    // The raise is relative to where UIPopups::init() left the frame, so it must follow that call.
    setPosition(getPosition() + engine::Vec2(0, kFrameRaise));
    get_close()->loadTextureNormal(popup_kit::common_file("common/monthtoken/btn_close.png"));
    get_close()->setPosition(engine::Vec2(287, 186));
    list_ = engine::ui::ScrollView::create();
    recharge_ = engine::ui::Text::create("", "", kRechargeSize);
    pay_ = popup_kit::add_button(this, "common/monthtoken/btn_pay.png", engine::Vec2(0, -255), true);
    if (list_ == nullptr || recharge_ == nullptr || pay_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setClippingEnabled(true);
    // With the anchor at the lower left, the position set below is a corner: the list spans x -260
    // to 210 and y -127 to 123.
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setInnerContainerSize(list_->getSize());
    list_->setPosition(engine::Vec2(-260, -127));
    list_->jumpToTop();
    addChild(list_);
    recharge_->setColor(kRechargeColour);
    recharge_->setPosition(engine::Vec2(0, -165));
    addChild(recharge_);
    pay_->addTouchEventListener(this, &UITokenHint::on_btn_pay);
    return true;
}

bool UITokenHint::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UITokenHintItem* UITokenHint::get_a_item() {
    return items_.take([this]() -> UITokenHintItem* {
        UITokenHintItem* made = UITokenHintItem::create();
        // A new cell is attached to list_ once, here; a cell reused from the pool is already its
        // child.
        if (made != nullptr) list_->addChild(made);
        return made;
    });
}

void UITokenHint::show(const std::map<int, int>& props, const std::map<int, int>& statuses, int amount) {
    items_.clear();
    for (const std::map<int, int>* entries : {&props, &statuses}) {
        for (const auto& [id, count] : *entries) {
            UITokenHintItem* item = get_a_item();
            // Comparing addresses tells which map is being walked, and so whether an id is a prop
            // or a status item.
            if (item != nullptr) item->set_prop_data(id, count, entries == &statuses);
        }
    }
    if (amount < 1) {
        recharge_->setVisible(false);
    } else {
        recharge_->setString(class_tools::string_replace_key_with_integer("再充值{YUN}元即可解锁", "{YUN}", amount));
        recharge_->setVisible(true);
    }
    const int count = static_cast<int>(items_.rows().size());
    // Rounds up to full rows. Seven cells make 3 rows and a height of 378, so the last row stands
    // at 378 - 63 - 252 = 63. Up to six cells keep the list's own 250, with rows at 187 and 61.
    // Positions count down from the height because y grows upwards.
    const int rows = (count + kColumns - 1) / kColumns;
    const float height = count > kGridLimit ? kRowSpacing * static_cast<float>(rows) : kListHeight;
    list_->setInnerContainerSize(engine::Size(kListWidth, height));
    for (int i = 0; i < count; ++i) {
        items_.rows()[static_cast<size_t>(i)]->setPosition(
            engine::Vec2(kColumnX[i % kColumns], height - kRowSpacing / 2 - kRowSpacing * static_cast<float>(i / kColumns)));
    }
    setVisible(true);
    struct_event event;
    event.name = "QNShowMonthHint";
    event.text = get_guid();
    event.string_map["qnfs_subpage"] = "";
    get_share_game_action()->send_event(event);
}

void UITokenHint::on_btn_pay(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    get_share_game_action()->send_button_event("BtnTokenHintBuy");
    setVisible(false);
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create("open:1"));
}
