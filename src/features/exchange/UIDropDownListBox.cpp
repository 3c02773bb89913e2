/*
 * Shows the current choice on a button and opens a scrolling panel of entries to change it. Both
 * set_menu_data overloads go through fill, which reuses pooled entries; a tap on an entry or
 * set_item_with_string ends in choose, which moves the highlight, updates the button and value_,
 * closes the panel and then posts the data message. The owner reads the result with get_cur_label,
 * which a prompt leaves empty. init must have succeeded before a list is filled or a text is set,
 * since the widget pointers are not tested again.
 */
#include "features/exchange/UIDropDownListBox.h"

#include <set>

#include "core/class_game_observer.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"

namespace {
constexpr const char kUpdateData[] = "MSG_UPDATE_ADDRESS_DATA";
constexpr const char kUpdateDisplay[] = "MSG_UPDATE_ADDRESS_DISPLAY";
// Any chosen text holding this word is an "other" choice, the value "0".
constexpr const char kOtherWord[] = "其他";
constexpr const char kOtherValue[] = "0";

const engine::Color3B kEntryColour(123, 56, 38);
const engine::Color3B kPromptColour(185, 143, 89);
const engine::Color3B kChosenColour(123, 56, 38);
// A widget's children are measured from its anchor point (the centre of an
// entry, the display button and the panel); the list itself is a layout,
// whose children are measured from its origin.
// Positions from an entry's centre.
const engine::Vec2 kSignInEntry(-75, 0);
const engine::Vec2 kNameInEntry(-60, 0);
// Positions from the display button's centre.
const engine::Vec2 kHintOnButton(55, 0);
const engine::Vec2 kLabelOnButton(-10, 0);
const engine::Vec2 kPanelPosition(20, -140);
// The scroll list's lower left corner from the panel's centre.
const engine::Vec2 kListOnPanel(-90, -115);
}  // namespace

// ---- UIDropDownListBoxItem -------------------------------------------------------

UIDropDownListBoxItem* UIDropDownListBoxItem::create() { return engine::createAutoreleased<UIDropDownListBoxItem>(); }

bool UIDropDownListBoxItem::init() {
    if (!UIButtonEx::init()) return false;
    loadTextureNormal(popup_kit::common_file("common/dropdownlist/item_bg2.png"));
    setScale9Enabled(true);
    setSize(engine::Size(kWidth, kHeight));
    highlight_ = engine::ui::ImageView::create(popup_kit::common_file("common/dropdownlist/item_bg.png"));
    sign_label_ = engine::ui::Text::create("", "", kFontSize);
    name_label_ = engine::ui::Text::create("", "", kFontSize);
    if (highlight_ == nullptr || sign_label_ == nullptr || name_label_ == nullptr) return false;
    highlight_->setScale9Enabled(true);
    highlight_->setSize(engine::Size(kWidth, kHeight));
    highlight_->setPosition(engine::Vec2());
    highlight_->setVisible(false);
    sign_label_->setColor(kEntryColour);
    sign_label_->setPosition(kSignInEntry);
    sign_label_->setVisible(false);
    name_label_->setColor(kEntryColour);
    name_label_->setAnchorPoint(engine::Vec2(0, 0.5f));
    name_label_->setPosition(kNameInEntry);
    addChild(highlight_);
    addChild(sign_label_);
    addChild(name_label_);
    return true;
}

// Entries are reused, so the size goes back to 22 first; otherwise a short name would keep the
// small font of the long one shown before. The loop then takes off one point at a time until the
// measured width is at most 140, and stops at size 1 even if the text is still too wide.
void UIDropDownListBoxItem::set_label_string(std::string text) {
    text_ = text;
    name_label_->setFontSize(kFontSize);
    name_label_->setText(text);
    while (name_label_->getContentSize().width > kNameWidth && name_label_->getFontSize() > 1) {
        name_label_->setFontSize(name_label_->getFontSize() - 1);
    }
}

void UIDropDownListBoxItem::set_label_sign(std::string sign) {
    sign_label_->setText(sign);
    sign_label_->setVisible(true);
}

void UIDropDownListBoxItem::set_back_is_display(bool display) { highlight_->setVisible(display); }

// ---- UIDropDownListBox -----------------------------------------------------------

UIDropDownListBox* UIDropDownListBox::create() { return engine::createAutoreleased<UIDropDownListBox>(); }

bool UIDropDownListBox::init() {
    if (!engine::ui::Layout::init()) return false;
    display_button_ = popup_kit::add_button(this, "common/dropdownlist/button_bg.png", engine::Vec2(), false);
    if (display_button_ == nullptr) return false;
    if (popup_kit::add_picture(display_button_, "common/dropdownlist/button_bg_hint.png",
                               kHintOnButton) == nullptr) {
        return false;
    }
    display_label_ = engine::ui::Text::create("", "", kLabelFontSize);
    panel_ = popup_kit::add_picture(this, "common/dropdownlist/drag_back.png", kPanelPosition);
    scroll_list_ = engine::ui::ScrollView::create();
    if (display_label_ == nullptr || panel_ == nullptr || scroll_list_ == nullptr) return false;
    display_label_->setPosition(kLabelOnButton);
    display_button_->addChild(display_label_);
    display_button_->addTouchEventListener(this, &UIDropDownListBox::on_btn_display_click);
    scroll_list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll_list_->setAnchorPoint(engine::Vec2(0, 0));
    scroll_list_->setSize(engine::Size(kListWidth, kListHeight));
    scroll_list_->setPosition(kListOnPanel);
    panel_->addChild(scroll_list_);
    return true;
}

void UIDropDownListBox::fill(const std::vector<std::string>& texts) {
    panel_->setVisible(false);
    // Resets what only some entries carry. Without this a reused entry could show the highlight of
    // an earlier choice or the sign of another province, since set_label_string touches neither.
    pool_.clear([](UIDropDownListBoxItem* item) {
        item->set_back_is_display(false);
        item->get_sign_label()->setVisible(false);
    });
    // Only the highlighted entry is forgotten; value_ and the button's text stay until one of the
    // set_lable_display overloads is called.
    chosen_ = nullptr;
    const size_t n = texts.size();
    for (size_t i = 0; i < n; ++i) {
        UIDropDownListBoxItem* item = pool_.take([this]() -> UIDropDownListBoxItem* {
            UIDropDownListBoxItem* made = UIDropDownListBoxItem::create();
            if (made == nullptr) return nullptr;
            made->addTouchEventListener(this, &UIDropDownListBox::on_btn_seclect);
            scroll_list_->addChild(made);
            return made;
        });
        if (item == nullptr) break;
        item->set_label_string(texts[i]);
        // Positions are entry centres and y grows upwards. With 8 entries the first is at 40 * 8 -
        // 20 = 300 and the last at 20, filling an inner height of 320. With 3 entries the fixed
        // top applies instead: 200, 160, 120, so that a short list hangs from the top rather than
        // resting on the bottom.
        const float y = n > kTopPlacedEntries ? kEntryHeight * static_cast<float>(n - i) - kEntryHeight / 2
                                              : kTopEntryY - kEntryHeight * static_cast<float>(i);
        item->setPosition(engine::Vec2(kEntryX, y));
    }
    scroll_list_->setInnerContainerSize(
        engine::Size(kInnerWidth, kEntryHeight * static_cast<float>(pool_.rows().size())));
}

void UIDropDownListBox::set_menu_data(std::vector<std::string> texts) { fill(texts); }

void UIDropDownListBox::set_menu_data(std::vector<struct_address_data> provinces) {
    std::vector<std::string> names;
    names.reserve(provinces.size());
    for (const struct_address_data& province : provinces) names.push_back(province.name);
    fill(names);
    std::set<std::string> signs;
    const std::vector<UIDropDownListBoxItem*>& entries = pool_.rows();
    for (size_t i = 0; i < entries.size() && i < provinces.size(); ++i) {
        // insert reports true just for a sign not met before: signs A, A, B mark entries 0 and 2.
        // The loop is bounded by both sizes because fill stops early when an entry cannot be made.
        if (signs.insert(provinces[i].sign).second) entries[i]->set_label_sign(provinces[i].sign);
    }
}

// Returns the box to the unchosen state. An unknown kind keeps the text on the button, yet still
// empties value_ and takes the prompt colour.
void UIDropDownListBox::set_lable_display(int kind) {
    switch (kind) {
        case kPromptProvince: display_label_->setText("请选择省"); break;
        case kPromptCity: display_label_->setText("请选择市"); break;
        case kPromptDistrict: display_label_->setText("请选择区"); break;
        default: break;
    }
    value_.clear();
    display_label_->setColor(kPromptColour);
}

void UIDropDownListBox::set_lable_display(std::string text) {
    display_label_->setText(text);
    if (display_label_->getContentSize().width > kLabelWidth) {
        // Whole characters only: the first prefix wider than the button's
        // room, or the whole text.
        std::string prefix;
        for (const std::string& character : UILabelEx::split_characters(text)) {
            prefix += character;
            display_label_->setText(prefix);
            if (display_label_->getContentSize().width > kLabelWidth) break;
        }
    }
    display_label_->setColor(kChosenColour);
    // value_ is taken from the full text, not from the prefix on the button. A text that contains
    // the word anywhere, such as 其他区, becomes "0", so get_cur_label can differ from the entry's
    // text.
    value_ = text.find(kOtherWord) != std::string::npos ? std::string(kOtherValue) : text;
    panel_->setVisible(false);
}

// The old highlight goes off before the new one comes on, so choosing the same entry twice leaves
// it lit. The message is posted last, so a listener finds value_ already updated and the panel
// closed.
void UIDropDownListBox::choose(UIDropDownListBoxItem* item) {
    if (chosen_ != nullptr) chosen_->set_back_is_display(false);
    item->set_back_is_display(true);
    chosen_ = item;
    set_lable_display(item->get_text());
    get_share_game_observer()->post(kUpdateData, nullptr);
}

// Chooses by full entry text, with the same click sound and message as a tap. With duplicate texts
// the first entry wins; without a match nothing changes. The return straight after choose matters,
// because a listener may refill the list and the loop must not go on over changed rows.
bool UIDropDownListBox::set_item_with_string(std::string text) {
    for (UIDropDownListBoxItem* item : pool_.rows()) {
        if (item->get_text() == text) {
            popup_kit::play_click();
            choose(item);
            return true;
        }
    }
    return false;
}

bool UIDropDownListBox::get_drag_panel_display() const { return panel_->isVisible(); }

void UIDropDownListBox::set_drag_panel_display(bool display) { panel_->setVisible(display); }

// Only the release of a touch counts. The flag is set and the message posted whichever way the
// panel was toggled, and the flag stays set until set_select_status clears it.
void UIDropDownListBox::on_btn_display_click(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    scroll_list_->jumpToTop();
    panel_->setVisible(!panel_->isVisible());
    just_opened_ = true;
    get_share_game_observer()->post(kUpdateDisplay, nullptr);
}

void UIDropDownListBox::on_btn_seclect(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* item = dynamic_cast<UIDropDownListBoxItem*>(sender);
    if (item == nullptr) return;
    popup_kit::play_click();
    choose(item);
}
