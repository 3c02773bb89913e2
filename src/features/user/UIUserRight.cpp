/*
 * Shows the timed statuses a user holds as a grid of cells, with name, remaining time, description
 * and a renew button for the chosen one. Entering the tab and the self-data message both rebuild
 * the grid from the shared global data, placing statuses with time left before expired ones. The
 * rebuild then restores the former selection or falls back to the first cell, and switch_item
 * fills the detail panel. The renew button hands selected_ to the renewal popup, so selected_ has
 * to follow the highlighted cell.
 */
#include "features/user/UIUserRight.h"

#include <set>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/user/UIUserRightRenew.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"

namespace {

constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kFolder[] = "common/usercenter/userright/";
const engine::Color3B kNameColour(123, 56, 38);
const engine::Color3B kTimeColour(207, 102, 32);
const engine::Color3B kDescColour(163, 113, 99);

// The listed status ids.
constexpr int kStatusFirst = 100001;
// The range ends just below 200001, where the group props of the props page begin, so no id
// belongs to both pages.
constexpr int kStatusLast = 199999;
constexpr int kGroupStatusFirst = 210001;
// Inclusive, so group statuses run from 210001 to 219999, starting right after the last group prop
// id 210000.
constexpr int kGroupStatusLast = 210001 + 9998;

// The grid.
constexpr float kCell = 160;
// Less than the cell's 160, so neighbours overlap by 2; the first row's columns stand at x 83, 241
// and 399.
constexpr float kCellStep = 158;
constexpr int kColumns = 3;
constexpr float kFirstX = 83;
constexpr float kTopInset = 75;
constexpr float kGridWidth = 480;
constexpr float kGridHeight = 460;
constexpr float kIconScale = 1.2f;
constexpr int kDescWidth = 200;
constexpr int kDescFit = 3;
constexpr int kHoursPerDay = 24;

std::string file(const std::string& name) { return std::string(kFolder) + name; }

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

bool listable(int id) {
    const bool in_range = (id >= kStatusFirst && id <= kStatusLast) || (id >= kGroupStatusFirst && id <= kGroupStatusLast);
    if (!in_range) return false;
    struct_status_describe describe;
    // The show flag is read only once the lookup has filled the record. Remaining time is not
    // tested here, so an expired status stays listed while prop_map has it.
    return get_share_global_data()->get_status_describe_by_id(static_cast<uint32_t>(id), describe) && describe.show;
}

int hours_left(int id) { return static_cast<int>(get_share_global_data()->get_prop_status_left_time(static_cast<uint32_t>(id))); }

std::string with_time(const char* text, int time) { return class_tools::string_replace_key_with_integer(text, "{TIME}", time); }

}  // namespace

// ---- UIUserRightItem ----

UIUserRightItem* UIUserRightItem::create() { return engine::createAutoreleased<UIUserRightItem>(); }

bool UIUserRightItem::init() {
    if (!engine::ui::Button::init()) return false;
    const std::string back = popup_kit::common_file(file("item_back_1.png"));
    loadTextures(back, back, back);
    // Comes before setSize so that the fixed cell size holds and not the texture's.
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(kCell, kCell));
    // The icon first, so that the time text below it is drawn over its edge.
    icon_ = engine::ui::ImageView::create();
    if (icon_ == nullptr) return false;
    icon_->setPosition(engine::Vec2(0, 12));
    icon_->setScale(kIconScale);
    addChild(icon_);
    time_ = popup_kit::add_label(this, "", 22, engine::Vec2(0, -54));
    if (time_ == nullptr) return false;
    time_->setColor(kTimeColour);
    return true;
}

void UIUserRightItem::set_status_id(int id) {
    // Stored before the lookup can fail, because switch_item finds its cell by this id.
    status_id_ = id;
    class_global_data* global = get_share_global_data();
    struct_status_describe describe;
    if (!global->get_status_describe_by_id(static_cast<uint32_t>(id), describe)) return;
    icon_->loadTexture(global->get_status_filename_by_id(static_cast<uint32_t>(id)));
    // The text is worked out once per call; it does not count down by itself and is renewed by the
    // next rebuild.
    time_->setString(UIUserRight::cell_time_text(hours_left(id)));
}

void UIUserRightItem::set_select(bool selected) {
    // A selected cell takes no touches, so it cannot be chosen twice; switch_item turns touch back
    // on when another is picked.
    setTouchEnabled(!selected);
    loadTextureNormal(popup_kit::common_file(selected ? "common/usercenter/userprop/item_back_2.png"
                                                      : "common/usercenter/userprop/item_back_1.png"));
    time_->setColor(selected ? kTimeColour : kNameColour);
}

// ---- UIUserRight ----

UIUserRight::UIUserRight() {
    // Messages can arrive from construction on, before init has made the widgets; the hint_ test
    // in on_update_user_data covers that time.
    listening_.listen(kSelfData, &UIUserRight::on_update_user_data);
}

UIUserRight::~UIUserRight() {
    selected_ = -1;
}

UIUserRight* UIUserRight::create() { return engine::createAutoreleased<UIUserRight>(); }

std::string UIUserRight::cell_time_text(int hours) {
    // The branches run from small to large and each relies on the ones before: 0 is expired, 1
    // reads as under an hour, 2 to 23 are given in hours.
    if (hours <= 0) return "已过期";
    if (hours == 1) return "小于1小时";
    if (hours < kHoursPerDay) return with_time("剩{TIME}小时", hours);
    // Whole days only, the rest is dropped: 47 hours read as 1 day. The detail panel shows the
    // hours as well.
    return with_time("剩{TIME}天", hours / kHoursPerDay);
}

std::string UIUserRight::detail_time_text(int hours) {
    // Under a day, or at an exact number of days, the short text already says it all: 48 hours
    // give 2 days with no "0 hours" behind.
    if (hours < kHoursPerDay || hours % kHoursPerDay == 0) return cell_time_text(hours);
    // The days are filled in first, then the hours: 49 gives 49 / 24 = 2 days and 49 % 24 = 1
    // hour.
    return class_tools::string_replace_key_with_integer(with_time("剩{TIME}天{HOUR}小时", hours / kHoursPerDay),
                                                        "{HOUR}", hours % kHoursPerDay);
}

bool UIUserRight::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));

    back_ = popup_kit::add_picture(this, file("back.png"), engine::Vec2(11, 28));
    grid_ = engine::ui::ScrollView::create();
    detail_ = engine::ui::Layout::create();
    if (back_ == nullptr || grid_ == nullptr || detail_ == nullptr) return false;
    back_->setAnchorPoint(engine::Vec2(0, 0));
    grid_->setAnchorPoint(engine::Vec2(0, 0));
    grid_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    grid_->setSize(engine::Size(kGridWidth, kGridHeight));
    grid_->setPosition(engine::Vec2(2, 9));
    back_->addChild(grid_);
    detail_->setPosition(engine::Vec2(607, 255));
    addChild(detail_);

    name_ = popup_kit::add_label(detail_, "", 28, engine::Vec2(0, 225));
    engine::ui::ImageView* frame = popup_kit::add_picture(detail_, file("img_icon_back.png"), engine::Vec2(0, 146));
    time_ = popup_kit::add_label(detail_, "", 24, engine::Vec2(0, 50));
    engine::ui::ImageView* desc_back = popup_kit::add_picture(detail_, file("img_desc.png"), engine::Vec2(0, -30));
    count_ = popup_kit::add_label(detail_, "", 20, engine::Vec2(0, -125));
    icon_ = engine::ui::ImageView::create();
    desc_ = UILabelEx::create();
    renew_ = popup_kit::add_button(detail_, file("btn_renew.png"), engine::Vec2(0, -172), true);
    if (name_ == nullptr || frame == nullptr || time_ == nullptr || desc_back == nullptr || count_ == nullptr ||
        icon_ == nullptr || desc_ == nullptr || renew_ == nullptr) {
        return false;
    }
    name_->setColor(kNameColour);
    time_->setColor(kTimeColour);
    count_->setColor(kNameColour);
    icon_->setPosition(engine::Vec2(0, -5));
    icon_->setScale(kIconScale);
    frame->addChild(icon_);
    desc_->setFontSize(20);
    desc_->setColor(kDescColour);
    // With the anchor at the top left, a longer description grows downwards and its first line
    // stays put.
    desc_->setAnchorPoint(engine::Vec2(0, 1));
    desc_->setPosition(engine::Vec2(-101, 53));
    desc_back->addChild(desc_);
    renew_->addTouchEventListener(this, &UIUserRight::on_btn_renew);

    // Has to remain the last member widget made, since on_update_user_data takes a non-null hint_
    // as proof that the rest was built.
    hint_ = popup_kit::add_button(this, file("hint1.png"), engine::Vec2(362, 200), false);
    if (hint_ == nullptr) return false;
    popup_kit::add_picture(hint_, "common/usercenter/img_mascot.png", engine::Vec2(0, 115));
    return true;
}

void UIUserRight::on_item_enter(int) { on_update_user_data(nullptr); }

UIUserRightItem* UIUserRight::get_item() {
    return pool_.take([this]() -> UIUserRightItem* {
        UIUserRightItem* cell = UIUserRightItem::create();
        if (cell == nullptr) return nullptr;
        // Done only where a cell is made, so that a cell reused from the pool does not get a
        // second listener or parent.
        cell->addTouchEventListener(this, &UIUserRight::on_btn_item);
        grid_->addChild(cell);
        return cell;
    });
}

void UIUserRight::on_update_user_data(engine::Ref*) {
    if (hint_ == nullptr) return;  // not built (the last widget init makes)
    // The set puts the ids in ascending order, which both placement passes below keep.
    std::set<int> ids;
    for (const auto& entry : get_share_global_data()->prop_map) {
        const int id = static_cast<int>(entry.first);
        if (listable(id)) ids.insert(id);
    }
    const bool any = !ids.empty();
    detail_->setVisible(any);
    grid_->setVisible(any);
    back_->setVisible(any);
    hint_->setVisible(!any);
    // With nothing to list, the cells and selected_ stay untouched behind the hidden grid, ready
    // for the next rebuild.
    if (!any) return;

    const int n = static_cast<int>(ids.size());
    // Rounds up to whole rows: 7 statuses give (7 + 2) / 3 = 3 rows and 480, while 4 give 2 rows
    // and 320, raised below to the grid's 460 so that the cells start at the top.
    float height = kCell * static_cast<float>((n + 2) / kColumns);
    if (height < grid_->getSize().height) height = grid_->getSize().height;
    grid_->setInnerContainerSize(engine::Size(grid_->getSize().width, height));

    pool_.clear();

    float x = kFirstX;
    float y = height - kTopInset;
    int placed = 0;
    // Two passes over the same ids: first those with time left, then those at 0 hours. If 100001
    // has expired and 100005 has not, 100005 comes first.
    for (int pass = 0; pass < 2; ++pass) {
        const bool with_time_left = pass == 0;
        for (int id : ids) {
            if ((hours_left(id) != 0) != with_time_left) continue;
            UIUserRightItem* cell = get_item();
            if (cell == nullptr) continue;
            cell->setPosition(engine::Vec2(x, y));
            cell->set_status_id(id);
            // The tag repeats the status id for taps and for the search for the former selection,
            // so both must be set together on each reuse.
            cell->setTag(id);
            ++placed;
            // Counts cells really placed, so one that could not be made leaves no hole. Each third
            // cell ends the row, and the next starts at x 480 / 6 = 80.
            if (placed % kColumns != 0) {
                x += kCellStep;
            } else {
                y -= kCell;
                x = grid_->getSize().width / 6;
            }
        }
    }
    // A rebuild returns the grid to its top, even if the user had scrolled down.
    grid_->jumpToTop();

    if (selected_ >= 1) {
        const int old = selected_;
        // Cleared first, so that it stays -1 if the former status is no longer listed; the block
        // below then picks the first cell.
        selected_ = -1;
        for (UIUserRightItem* cell : pool_.rows()) {
            if (cell->getTag() == old) {
                switch_item(old);
                break;
            }
        }
    }
    if (selected_ < 0 && !pool_.rows().empty()) {
        selected_ = pool_.rows().front()->getTag();
        switch_item(selected_);
    }
}

void UIUserRight::switch_item(int status_id) {
    for (UIUserRightItem* cell : pool_.rows()) {
        // Each cell is reset before the match is tested, so a single loop both clears the old
        // highlight and sets the new one.
        cell->set_select(false);
        if (cell->get_status_id() == status_id) {
            selected_ = status_id;
            cell->set_select(true);
        }
    }
    class_global_data* global = get_share_global_data();
    struct_status_describe describe;
    if (!global->get_status_describe_by_id(static_cast<uint32_t>(status_id), describe)) return;
    icon_->loadTexture(global->get_status_filename_by_id(static_cast<uint32_t>(status_id)));
    name_->setString(describe.name);
    desc_->setTextEx(describe.desc.c_str(), kDescWidth, kDescFit);
    time_->setString(detail_time_text(hours_left(status_id)));
    // No prop can extend this status, so neither the count nor the button has a meaning.
    if (describe.prop_use == 0) {
        count_->setVisible(false);
        renew_->setVisible(false);
        return;
    }
    renew_->setVisible(true);
    int64_t sum = 0;
    // Several props may renew the same status; their counts are added, so holding 2 of one and 3
    // of another shows 5.
    for (int32_t prop : describe.props) sum += global->get_prop_count_by_id(static_cast<uint32_t>(prop));
    if (sum != 0) {
        count_->setString(class_tools::string_replace_key_with_integer("当前剩余{NUM}个", "{NUM}", static_cast<int>(sum)));
        count_->setVisible(true);
    } else {
        count_->setVisible(false);
        // With no such prop in hand, renewing would need a purchase, so the button stays only if
        // the shop module is on.
        if (!global->have_module(kModuleShop)) renew_->setVisible(false);
    }
}

void UIUserRight::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // The cast gives null for any other sender, and the tap then changes nothing.
    auto* cell = dynamic_cast<UIUserRightItem*>(sender);
    if (cell != nullptr) switch_item(cell->getTag());
}

void UIUserRight::on_btn_renew(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // The button is reachable only while the detail panel is visible, which needs a listed status;
    // selected_ names the one shown there.
    UIUserRightRenew::ShowUserRightRenew(selected_);
}
