/*
 * Turns the web exchange list into category buttons, panels and prize cells, and keeps scroll
 * position and highlighted button in step. reload_data rebuilds the page from pooled widgets: it
 * sorts the records into panels by show type, then stores on the button the range its panel
 * covers, measured down from the top of the content. on_btn_option turns such a range into a
 * scroll position, and on_btn_drag_event turns a scroll position back into a range. A panel first
 * holds bare records and makes its cells in update_panel, which needs the style and size set
 * before it. A reload drops current_, while selected_type_ outlives it and restores the highlight.
 */
#include "features/exchange/UIExchangeProp.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/exchange/UIPropExchange.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kExchangeData[] = "MSG_WEB_EXCHANGE_DATA_UPDATA";
constexpr const char kFolder[] = "common/exchange/propexchange/";
constexpr uint32_t kTicketProp = 1002;

const engine::Vec2 kTypeBackPosition(359, 489);
// Lower left corner of the view. With kViewHeight its top edge is at 69 + 394 = 463; with
// kViewHeightAlone it is at 508, still inside the page height of 516.
const engine::Vec2 kViewPosition(0, 69);
constexpr float kButtonY = -4;
const engine::Vec2 kTipPosition(53, 12);

// Cell layout.
const engine::Vec2 kPicturePosition(0, 12);
const engine::Vec2 kNamePosition(0, 105);
constexpr float kNameFontSize = 23;
const engine::Color3B kNameColour(154, 84, 32);
const engine::Vec2 kStripPosition(0, -94);
const engine::Vec2 kIconInStrip(-78, 2);
const engine::Vec2 kCostInStrip(-15, 0);
constexpr float kTicketIconScale = 0.8f;
constexpr float kPropIconScale = 0.35f;

constexpr float kTitleFontSize = 20;
const engine::Color3B kTitleColour(217, 187, 144);
// Title text of a new panel until set_panel_type finds a row for its type in kTitles.
constexpr const char kFirstTitle[] = "元宝";

// Maps a show type to the title drawn on its panel's line.
struct title_row {
    int type;
    const char* title;
};
const title_row kTitles[] = {{1, "游戏道具"}, {2, "手机话费"}, {3, "数码家电"}, {4, "生活用品"}};

// Button row: start x and step by the number of buttons.
struct row_layout {
    int count;
    float start;
    float step;
};
// Positions count from the centre of the type background. Three buttons stand at -239, 0 and 239;
// four at -270, -91, 88 and 267.
const row_layout kRows[] = {{1, 90, 178}, {2, -179, 358}, {3, -239, 239}, {4, -270, 179}};
// Used by reload_data when no row of kRows has the current number of buttons, for example five.
const row_layout kOtherRow = {0, 90, 178};

std::string file(const std::string& name) { return popup_kit::common_file(std::string(kFolder) + name); }

// True when the whole cost is one entry and that entry is kTicketProp. A cost of tickets plus
// another prop gives false, and so does an empty cost, which is why size() is tested before
// begin() is read.
bool ticket_only(const struct_exchange_data& record) {
    return record.cost_config.size() == 1 && record.cost_config.begin()->first == static_cast<int>(kTicketProp);
}

// The player holds every entry of the cost (an empty cost is affordable).
bool affordable(const struct_exchange_data& record) {
    const class_global_data* global = get_share_global_data();
    for (const auto& entry : record.cost_config) {
        const auto held = static_cast<uint32_t>(global->get_prop_count_by_id(static_cast<uint32_t>(entry.first)));
        // Holding exactly the cost is enough: with 3 needed, 3 held passes and 2 held fails. One
        // short entry settles the answer, however much is held of the others.
        if (held < static_cast<uint32_t>(entry.second)) return false;
    }
    return true;
}

std::string decimal(int value) { return std::to_string(value); }

// A child widget placed from the centre of its parent picture or button:
// such a widget places its child widgets from its anchor point, the centre.
void place_inside(engine::ui::Widget*, engine::Node* child, const engine::Vec2& offset) { child->setPosition(offset); }

// The touch handlers act on release alone. reload_data passes the same event to on_btn_option to
// select a category as a tap would.
bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }
}  // namespace

// ---- a prize cell -----------------------------------------------------------------------------

UIExchangePropItem* UIExchangePropItem::create() { return engine::createAutoreleased<UIExchangePropItem>(); }

bool UIExchangePropItem::init() {
    if (!UIButtonEx::init()) return false;
    loadTextureNormal(file("item_back.png"));
    picture_ = engine::ui::ImageView::create();
    name_ = engine::ui::Text::create("", "", kNameFontSize);
    strip_file_ = file("btn_exchange.png");
    strip_ = engine::ui::ImageView::create(strip_file_);
    icon_file_ = file("img_lottery.png");
    cost_icon_ = engine::ui::ImageView::create(icon_file_);
    cost_ = engine::ui::TextBMFont::create("", file("font1.fnt"));
    // Checked together before the first use, so that setData can work on these widgets without
    // null tests of its own.
    if (picture_ == nullptr || name_ == nullptr || strip_ == nullptr || cost_icon_ == nullptr || cost_ == nullptr) {
        return false;
    }
    name_->setColor(kNameColour);
    place_inside(this, picture_, kPicturePosition);
    place_inside(this, name_, kNamePosition);
    place_inside(this, strip_, kStripPosition);
    addChild(picture_);
    addChild(name_);
    addChild(strip_);
    // The icon and the cost are children of the strip, so their offsets count from the strip's
    // centre, not the cell's, and they move along with it.
    place_inside(strip_, cost_icon_, kIconInStrip);
    place_inside(strip_, cost_, kCostInStrip);
    strip_->addChild(cost_icon_);
    strip_->addChild(cost_);
    return true;
}

void UIExchangePropItem::setData(struct_exchange_data record) {
    const class_global_data* global = get_share_global_data();
    // The parameter is moved from here; everything below has to read record_ instead.
    record_ = std::move(record);
    picture_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(record_.logo)));
    name_->setString(record_.name);
    // Cells are reused, so both branches set the strip, the icon scale, the font and award_ anew;
    // a value left out of one branch would remain from the cell's previous prize.
    if (ticket_only(record_)) {
        strip_file_ = file("btn_exchange.png");
        strip_->loadTexture(strip_file_);
        icon_file_ = file("img_lottery.png");
        cost_icon_->loadTexture(icon_file_);
        cost_icon_->setScale(kTicketIconScale);
        cost_->setString(decimal(record_.cost_config.begin()->second));
        cost_->setFntFile(file("font2.fnt"));
        // A prize paid in tickets alone does not count as an award even when the player holds
        // enough, so update_panel puts it in the second group.
        award_ = false;
        return;
    }
    cost_icon_->setScale(kPropIconScale);
    // There is room for one cost entry, and one that is not the ticket is preferred. For a cost
    // iterated as 1002 x 5, then 2001 x 3, the first pass shows the ticket and 5, and the second
    // overwrites them with prop 2001 and 3 and stops.
    for (const auto& entry : record_.cost_config) {
        icon_file_ = global->get_prop_filename_by_id(static_cast<uint32_t>(entry.first));
        cost_icon_->loadTexture(icon_file_);
        cost_->setString(decimal(entry.second));
        if (entry.first != static_cast<int>(kTicketProp)) break;
    }
    // Tests the whole cost, not just the entry shown: a cell may show a prop the player has enough
    // of and still be no award because tickets are short.
    award_ = affordable(record_);
    strip_file_ = file(award_ ? "btn_award.png" : "btn_exchange.png");
    strip_->loadTexture(strip_file_);
    cost_->setFntFile(file(award_ ? "font1.fnt" : "font2.fnt"));
}

// ---- a category panel -------------------------------------------------------------------------

UIExchangePropPanel* UIExchangePropPanel::create() { return engine::createAutoreleased<UIExchangePropPanel>(); }

bool UIExchangePropPanel::init() {
    if (!engine::ui::Layout::init()) return false;
    // The line picture also carries the title as its child, so hiding the line in set_panel_style
    // hides the title with it.
    line_ = popup_kit::add_picture(this, std::string(kFolder) + "img_line.png", engine::Vec2(0, 0));
    if (line_ == nullptr) return false;
    title_ = engine::ui::Text::create(kFirstTitle, "", kTitleFontSize);
    if (title_ == nullptr) return false;
    title_->setColor(kTitleColour);
    place_inside(line_, title_, engine::Vec2(0, 0));
    line_->addChild(title_);
    return true;
}

// Readies the panel for new records. Resetting filled_ is what lets the next update_panel build
// cells again; without it the panel would stay empty after a reload.
void UIExchangePropPanel::clear_item() {
    filled_ = false;
    records_.clear();
    items_.clear([](UIExchangePropItem* item) { item->setTouchEnabled(false); });
}

void UIExchangePropPanel::set_panel_type(int type) {
    type_ = type;
    // Undoes the hiding from an earlier use as first panel. set_panel_style, called later in the
    // reload, has the last word.
    line_->setVisible(true);
    for (const title_row& row : kTitles) {
        if (row.type == type) title_->setString(row.title);
    }
}

void UIExchangePropPanel::set_panel_style(int style) {
    const bool first = style == 1;
    // Without a title the first panel gives up the margin too, so its cells start at its top edge.
    // Both set_layout_size and update_panel read top_margin_, so the style has to be set before
    // either runs.
    top_margin_ = first ? 0 : kTitleMargin;
    line_->setVisible(!first);
}

// Derives the height from the number of records, not cells, so the scroll ranges are right while
// the panel is still unfilled.
void UIExchangePropPanel::set_layout_size() {
    const int n = get_exchange_count();
    if (n == 0) {
        setVisible(false);
        return;
    }
    setVisible(true);
    // Rounds up to whole rows: 3 records give (3 + 2) / 3 = 1 row, 4 give 2. A titled panel with 4
    // records is thus 40 + 2 * 260 + 10 = 570 high, a first panel 530.
    const int rows = (n + kColumns - 1) / kColumns;
    const float height = top_margin_ + static_cast<float>(rows) * kCellHeight + kBottomMargin;
    setSize(engine::Size(kWidth, height));
    // Centres the line in the title margin: in a panel 310 high with a margin of 40 it lies at y
    // 290.
    line_->setPosition(engine::Vec2(kWidth / 2, height - top_margin_ / 2));
}

UIExchangePropItem* UIExchangePropPanel::get_a_item() {
    // The lambda makes a cell when the pool has none to reuse. Listener and parent are set there
    // once, since a reused cell still has both.
    UIExchangePropItem* item = items_.take([this]() -> UIExchangePropItem* {
        UIExchangePropItem* made = UIExchangePropItem::create();
        if (made == nullptr) return nullptr;
        made->addTouchEventListener(this, &UIExchangePropPanel::on_btn_item);
        addChild(made);
        return made;
    });
    // Counterpart of the setTouchEnabled(false) given to cells on their way back into the pool; a
    // reused cell would otherwise ignore taps.
    if (item != nullptr) item->setTouchEnabled(true);
    return item;
}

void UIExchangePropPanel::update_panel() {
    // Makes repeated calls cheap: the scroll handler may call this on many events in a row, and
    // the cells are built on the first call after clear_item.
    if (filled_) return;
    filled_ = true;
    items_.clear([](UIExchangePropItem* item) { item->setTouchEnabled(false); });
    for (const struct_exchange_data& record : records_) {
        if (UIExchangePropItem* item = get_a_item()) item->setData(record);
    }
    const engine::Size size = getSize();
    // Shared by both calls of place, so the second group continues in the slot after the last
    // award, in the same row if there is room. Within a group the record order is kept.
    int slot = 0;
    auto place = [&](bool award) {
        for (UIExchangePropItem* item : items_.rows()) {
            if (item->is_award() != award) continue;
            const int column = slot % kColumns;
            const int row = slot / kColumns;
            // Column 1 is the centre one, so the columns lie at 359 - 236 = 123, 359 and 595. In a
            // titled panel 310 high the first row is at y 310 - 40 - 130 = 140. The casts below
            // drop any fraction, keeping cells on whole coordinates.
            const float x = size.width / 2 + kCellWidth * static_cast<float>(column - 1);
            const float y = size.height - top_margin_ - kCellHeight / 2 - kCellHeight * static_cast<float>(row);
            item->setPosition(engine::Vec2(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y))));
            ++slot;
        }
    };
    place(true);
    place(false);
}

// Uses the same test as award_ in setData, but on the records, so a button can show its tip before
// its panel has any cells.
bool UIExchangePropPanel::get_tips() const {
    for (const struct_exchange_data& record : records_) {
        if (!ticket_only(record) && affordable(record)) return true;
    }
    return false;
}

void UIExchangePropPanel::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    auto* item = dynamic_cast<UIExchangePropItem*>(sender);
    if (item == nullptr) return;
    popup_kit::play_click();
    // getData returns a copy, so the record handed over does not depend on the cell, which a
    // reload may refill with another prize.
    UIPropExchange::ShowPropExchange(item->getData());
}

// ---- a category button ------------------------------------------------------------------------

UIExchangePropBtn* UIExchangePropBtn::create() { return engine::createAutoreleased<UIExchangePropBtn>(); }

bool UIExchangePropBtn::init() {
    if (!UIButtonEx::init()) return false;
    unselected_ = engine::ui::ImageView::create();
    selected_ = engine::ui::ImageView::create();
    tip_picture_ = engine::ui::ImageView::create(popup_kit::common_file("common/tips.png"));
    if (unselected_ == nullptr || selected_ == nullptr || tip_picture_ == nullptr) return false;
    addChild(unselected_);
    addChild(selected_);
    tip_picture_->setPosition(kTipPosition);
    tip_picture_->setVisible(false);
    addChild(tip_picture_, kTipZOrder);
    return true;
}

// Bright means not selected here: the highlighted button is the one set to not bright, which swaps
// the two label pictures.
void UIExchangePropBtn::setBright(bool bright) {
    UIButtonEx::setBright(bright);
    // Until init has made both pictures, a call changes the base button alone.
    if (unselected_ == nullptr || selected_ == nullptr) return;
    unselected_->setVisible(bright);
    selected_->setVisible(!bright);
}

// Type 2 loads img_2_1.png as the unselected label and img_2_2.png as the selected one.
void UIExchangePropBtn::set_btn_type(int type) {
    type_ = type;
    unselected_->loadTexture(
        file(class_tools::string_replace_key_with_integer("img_{TYPE}_1.png", "{TYPE}", type)));
    selected_->loadTexture(file(class_tools::string_replace_key_with_integer("img_{TYPE}_2.png", "{TYPE}", type)));
}

void UIExchangePropBtn::set_btn_style(int count, int index) {
    const std::string normal = file(class_tools::string_replace_key_with_integer("btn_style_{TYPE}.png", "{TYPE}", count));
    std::string disabled = class_tools::string_replace_key_with_integer("btn_style_{TYPE}_{ID}.png", "{TYPE}", count);
    disabled = class_tools::string_replace_key_with_integer(disabled, "{ID}", index);
    loadTextureNormal(normal);
    // The same picture as the normal state, so a press does not change the background.
    loadTexturePressed(normal);
    loadTextureDisabled(file(disabled));
    unselected_->setPosition(engine::Vec2(0, 0));
    selected_->setPosition(engine::Vec2(0, 0));
}

void UIExchangePropBtn::show_tips(bool show) { tip_picture_->setVisible(show); }

bool UIExchangePropBtn::get_tips_shown() const { return tip_picture_->isVisible(); }

// ---- the page ---------------------------------------------------------------------------------

UIExchangeProp::UIExchangeProp() {
    // Both messages end in the same reload: the player's data decides which prizes are affordable
    // and which buttons show a tip, the catalogue which prizes exist.
    listening_.listen(kSelfData, &UIExchangeProp::on_update);
    listening_.listen(kExchangeData, &UIExchangeProp::on_update);
}

UIExchangeProp::~UIExchangeProp() = default;

UIExchangeProp* UIExchangeProp::create() { return engine::createAutoreleased<UIExchangeProp>(); }

bool UIExchangeProp::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    type_back_ = popup_kit::add_picture(this, std::string(kFolder) + "img_type_bg.png", kTypeBackPosition);
    view_ = engine::ui::ScrollView::create();
    if (type_back_ == nullptr || view_ == nullptr) return false;
    view_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view_->setAnchorPoint(engine::Vec2(0, 0));
    view_->setSize(engine::Size(kViewWidth, kViewHeight));
    view_->setPosition(kViewPosition);
    view_->setInnerContainerSize(engine::Size(kViewWidth, kViewHeight));
    view_->addEventListener(this, &UIExchangeProp::on_btn_drag_event);
    addChild(view_);
    return true;
}

void UIExchangeProp::on_item_enter(int argument) {
    // -1 stands for no choice, which lets reload_data pick the category. Values below 1 are mapped
    // to it.
    selected_type_ = argument >= 1 ? argument : -1;
    // Fills the page from the list already held before a new one is requested, so it need not wait
    // for the reply.
    reload_data();
    get_share_global_web_data()->request_exchange_data();
}

void UIExchangeProp::on_item_leave() { selected_type_ = -1; }

UIExchangePropBtn* UIExchangeProp::get_a_btn(int type) {
    // A type already in use returns its button, so the first record of a type creates the category
    // and later ones join it. get_a_panel works the same way, which keeps buttons and panels
    // paired by type.
    for (UIExchangePropBtn* btn : btns_.rows()) {
        if (btn->get_btn_type() == type) return btn;
    }
    UIExchangePropBtn* btn = btns_.take([this]() -> UIExchangePropBtn* {
        UIExchangePropBtn* made = UIExchangePropBtn::create();
        if (made == nullptr) return nullptr;
        made->addTouchEventListener(this, &UIExchangeProp::on_btn_option);
        type_back_->addChild(made);
        return made;
    });
    if (btn != nullptr) btn->set_btn_type(type);
    return btn;
}

UIExchangePropPanel* UIExchangeProp::get_a_panel(int type) {
    for (UIExchangePropPanel* panel : panels_.rows()) {
        if (panel->get_panel_type() == type) return panel;
    }
    UIExchangePropPanel* panel = panels_.take([this]() -> UIExchangePropPanel* {
        UIExchangePropPanel* made = UIExchangePropPanel::create();
        if (made != nullptr) view_->addChild(made);
        return made;
    });
    if (panel != nullptr) panel->set_panel_type(type);
    return panel;
}

void UIExchangeProp::reload_data() {
    btns_.clear();
    // clear_item has to run on the panels going back, as add_item appends: a reused panel would
    // otherwise still list its old records.
    panels_.clear([](UIExchangePropPanel* panel) { panel->clear_item(); });
    // The old button may now be a spare or serve another type. While this is null,
    // on_btn_drag_event returns at once.
    current_ = nullptr;

    for (const struct_exchange_data& record : get_share_global_web_data()->exchange_list) {
        UIExchangePropBtn* btn = get_a_btn(record.show_type);
        UIExchangePropPanel* panel = get_a_panel(record.show_type);
        if (btn == nullptr || panel == nullptr) continue;
        btn->set_bind_panel(panel);
        panel->add_item(record);
    }

    const std::vector<UIExchangePropBtn*>& btns = btns_.rows();
    // The buttons are children of this background, so with a single category the whole row
    // disappears, and the view takes the taller height set below.
    type_back_->setVisible(panels_.rows().size() != 1);
    row_layout row = kOtherRow;
    for (const row_layout& candidate : kRows) {
        if (candidate.count == static_cast<int>(btns.size())) row = candidate;
    }
    int offset = 0;
    for (size_t i = 0; i < btns.size(); ++i) {
        UIExchangePropBtn* btn = btns[i];
        const int index = static_cast<int>(i) + 1;
        btn->set_btn_style(static_cast<int>(btns.size()), index);
        btn->setVisible(true);
        // From the type background's centre.
        btn->setPosition(engine::Vec2(row.start + row.step * static_cast<float>(i), kButtonY));
        // The ranges are half open and adjoin. Panels 530, 310 and 570 high give 0 to 530, 530 to
        // 840 and 840 to 1410, so offset 840 belongs to the third alone.
        btn->set_min(offset);
        UIExchangePropPanel* panel = btn->get_bind_panel();
        // The order matters: the style sets the top margin, the layout size is computed from it,
        // and the height read next moves the offset on.
        panel->set_panel_style(index == 1 ? 1 : 0);
        panel->set_layout_size();
        offset += static_cast<int>(panel->getSize().height);
        btn->set_max(offset);
        btn->show_tips(panel->get_tips());
    }
    view_->setSize(engine::Size(kViewWidth, panels_.rows().size() == 1 ? kViewHeightAlone : kViewHeight));
    const float total = static_cast<float>(offset);
    const float view_height = view_->getSize().height;
    view_->setInnerContainerSize(engine::Size(kViewWidth, total < view_height ? view_height : total));
    // A second pass, because the total is known only after the first. Offsets count down from the
    // top while positions count up from the bottom: with a total of 1410 the panel ending at 840
    // is placed at y 570 and the last one at 0.
    for (UIExchangePropBtn* btn : btns_.rows()) {
        btn->get_bind_panel()->setPosition(engine::Vec2(0, total - static_cast<float>(btn->get_max())));
    }

    UIExchangePropBtn* dotted = nullptr;
    for (UIExchangePropBtn* btn : btns_.rows()) {
        if (btn->get_tips_shown()) {
            dotted = btn;
            break;
        }
    }
    // Order of preference: the category selected before, if it still exists, then the first button
    // showing a tip, then the first button. With no buttons the method returns and current_ stays
    // null.
    UIExchangePropBtn* choice = dotted;
    if (selected_type_ != -1) {
        for (UIExchangePropBtn* btn : btns_.rows()) {
            if (btn->get_btn_type() == selected_type_) {
                choice = btn;
                break;
            }
        }
    }
    if (choice == nullptr) {
        if (btns.empty()) return;
        choice = btns.front();
        // Set before the call below, so that on_btn_option sees no change of type and plays no
        // click for a choice the player did not make.
        selected_type_ = choice->get_btn_type();
    }
    on_btn_option(choice, engine::ui::Widget::TouchEventType::ENDED);
}

void UIExchangeProp::on_btn_option(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    auto* btn = dynamic_cast<UIExchangePropBtn*>(sender);
    if (btn == nullptr) return;
    // Silent when nothing was selected yet or the type stays the same, as when reload_data
    // restores the highlight.
    if (btn->get_btn_type() != selected_type_ && selected_type_ != -1) popup_kit::play_click();
    selected_type_ = btn->get_btn_type();
    for (UIExchangePropBtn* other : btns_.rows()) {
        other->setTouchEnabled(true);
        other->setBright(true);
    }
    current_ = btn;
    // The chosen button remains tappable, so another tap scrolls back to the start of its panel.
    btn->setTouchEnabled(true);
    btn->setBright(false);
    const float inner = view_->getInnerContainerSize().height;
    const float view_height = view_->getSize().height;
    // Brings offset min to the view's top edge. With a content height of 1410 and a view of 394, y
    // is -1016 at the top of the content; for min 530 it becomes 530 - 1016 = -486.
    view_->setInnerContainerPosition(
        engine::Vec2(view_->getInnerContainerPosition().x, static_cast<float>(btn->get_min()) - (inner - view_height)));
    btn->get_bind_panel()->update_panel();
}

void UIExchangeProp::on_btn_drag_event(engine::Ref*, engine::ui::ScrollView::EventType) {
    if (current_ == nullptr) return;
    const int y = static_cast<int>(view_->getInnerContainerPosition().y);
    const int inner = static_cast<int>(view_->getInnerContainerSize().height);
    const int h = static_cast<int>(view_->getSize().height);
    // The reverse of the formula in on_btn_option: y -486 gives -486 + 1410 - 394 = 530, so the
    // view shows offsets 530 to 924.
    const int top = y + inner - h;
    const int bottom = top + h;
    if (top < current_->get_min() || bottom > current_->get_max()) {
        for (UIExchangePropBtn* btn : btns_.rows()) {
            if (btn == current_) continue;
            const bool holds_top = top >= btn->get_min() && top < btn->get_max();
            const bool holds_below = bottom + h >= btn->get_min() && bottom + h < btn->get_max();
            if (holds_top || holds_below) {
                btn->get_bind_panel()->update_panel();
                break;
            }
        }
    }
    // The highlight follows a point 150 below the view's top, so it changes a little before the
    // next panel reaches that edge. With the second panel at 530 to 840, top 530 gives 680 and
    // keeps it; top 700 gives 850 and moves on to the third.
    const int middle = top + static_cast<int>(kFollowDepth);
    if (middle >= current_->get_min() && middle < current_->get_max()) return;
    for (UIExchangePropBtn* btn : btns_.rows()) {
        btn->setTouchEnabled(true);
        btn->setBright(true);
    }
    // If the point lies in no range, as when the content is pulled beyond its end, current_ is
    // unchanged and the lines below highlight it again.
    for (UIExchangePropBtn* btn : btns_.rows()) {
        if (middle >= btn->get_min() && middle < btn->get_max()) {
            current_ = btn;
            selected_type_ = btn->get_btn_type();
            break;
        }
    }
    current_->setTouchEnabled(false);
    current_->setBright(false);
}
