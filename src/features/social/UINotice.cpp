/*
 * Lists the user's notices beside the content of the selected one and remembers which ids have
 * been seen. reload_data turns the web-data list into rows, reset_check picks the first unseen
 * row, and check_item does the selecting: it dims the row, records and saves the id and brings up
 * the panel for it. Taps and the panel button's "next" message lead to check_item as well. init
 * must have succeeded before rows are built, because they are added to the list it makes.
 */
#include "features/social/UINotice.h"

#include <json/value.h>

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/tools_json.h"
#include "engine/value.h"
#include "features/social/UINoticeItem.h"
#include "features/social/UINoticePanel.h"
#include "features/social/UISystemNotice.h"
#include "ui/kit/popup_support.h"
#include "web/class_global_web_data.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBackPicture = "common/mail/img_back.png";
const char* const kEmptyPicture = "common/notice/im_meinv1.png";
const char* const kMsgNoticeData = "MSG_WEB_NOTICE_DATA_UPDATA";
const char* const kMsgNext = "MSG_BEHAVIOUR_NOTICE_NEXT";
const char* const kMsgTipNotice = "MSG_UPDATE_TIP_NOTICE";
// The background beside the list, and across the page for an empty list.
const engine::Size kBackSize(666, 500);
const engine::Vec2 kBackAt(556, 266);
const engine::Size kWideBackSize(872, 500);
// The x of 453 is half of kWidth (906), the middle of the page.
const engine::Vec2 kWideBackAt(453, 266);
const engine::Size kListSize(224, 500);
const engine::Vec2 kListAt(15, 17);
const engine::Vec2 kEmptyAt(453, 290);
const engine::Vec2 kPanelAt(224, 16);
// Rows this close to either end of the list show by a jump to that end;
// others are brought near the middle.
constexpr size_t kEdgeRows = 2;
constexpr float kMiddleY = 270;

std::string seen_key() {
    char key[64];
    // The longest result, "notices_" and an 11-character int, fits the buffer with its end mark.
    std::snprintf(key, sizeof key, "notices_%d", static_cast<int>(get_share_global_data()->self_user_data.user_id));
    return key;
}
}  // namespace

UINotice::UINotice() {
    get_share_game_observer()->insert_listener(this, &UINotice::on_update_notice_data, kMsgNoticeData);
    get_share_game_observer()->insert_listener(this, &UINotice::on_behaviour_check_next, kMsgNext);
}

// The observer was given this object's pointer for both messages, so both entries must go before
// the object does; otherwise a later post would call into freed memory.
UINotice::~UINotice() {
    get_share_game_observer()->delete_listener(this, kMsgNoticeData);
    get_share_game_observer()->delete_listener(this, kMsgNext);
}

bool UINotice::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    back_ = engine::ui::ImageView::create(popup_kit::common_file(kBackPicture));
    list_ = engine::ui::ScrollView::create();
    empty_ = engine::ui::ImageView::create(popup_kit::common_file(kEmptyPicture));
    if (back_ == nullptr || list_ == nullptr || empty_ == nullptr) return false;
    back_->setScale9Enabled(true);
    back_->setSize(kBackSize);
    back_->setPosition(kBackAt);
    addChild(back_);
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setBounceEnabled(true);
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setSize(kListSize);
    list_->setPosition(kListAt);
    addChild(list_);
    empty_->setPosition(kEmptyAt);
    addChild(empty_);
    seen_ = read_seen(get_share_global_data()->get_config_value(seen_key(), "[]"));
    return true;
}

// Bad elements are skipped one by one rather than failing the whole text, and the set drops
// duplicates: [7,"x",3,7] gives {3,7}.
std::set<int> UINotice::read_seen(const std::string& text) {
    std::set<int> seen;
    Json::Value stored;
    if (!parse_json_text(text, stored) || !stored.isArray()) return seen;
    for (Json::ArrayIndex i = 0; i < stored.size(); ++i) {
        int32_t id = 0;
        // Stored text is outside input: only integer ids count.
        if (stored[i].isIntegral() && hall_json::to_int(stored[i], id)) seen.insert(id);
    }
    return seen;
}

std::string UINotice::seen_text(const std::set<int>& seen) {
    std::string text = "[";
    for (int id : seen) {
        // A length above 1 means an id already follows the bracket, so only later ids get a comma.
        // An empty set gives "[]", the same text init uses as the default.
        if (text.size() > 1) text += ",";
        text += std::to_string(id);
    }
    return text + "]";
}

void UINotice::save_seen() { get_share_global_data()->set_config_value(seen_key(), seen_text(seen_)); }

void UINotice::on_item_enter(int) {
    setVisible(true);
    if (entered_ == kEntered) {
        reset_check();
        return;
    }
    reload_data();
    entered_ = kEntered;
}

void UINotice::on_update_notice_data(engine::Ref*) { reload_data(); }

// Rebuilds the rows from the current notice list and selects again. With no notices it only
// switches to the wide background and the empty picture.
void UINotice::reload_data() {
    const std::vector<struct_notice_data>& notices = get_share_global_web_data()->notice_list;
    const size_t n = notices.size();
    if (n == 0) {
        back_->setSize(kWideBackSize);
        back_->setPosition(kWideBackAt);
        empty_->setVisible(true);
        list_->setVisible(false);
        return;
    }
    clear_item();
    const engine::Size list = list_->getSize();
    // The content is never lower than the view, so a short list starts at the top. Three rows need
    // 270 but get 500, which puts them at y 455, 365 and 275.
    const float height = std::max(static_cast<float>(n) * kRowHeight, list.height);
    list_->setInnerContainerSize(engine::Size(list.width, height));
    for (size_t i = 0; i < n; ++i) {
        UINoticeItem* item = get_a_item();
        // A row that cannot be made ends the list early; the rows built so far stay usable.
        if (item == nullptr) break;
        item->setPosition(engine::Vec2(kRowX, height - kRowHeight / 2 - kRowHeight * static_cast<float>(i)));
        item->setNoticeData(notices[i]);
        item->setNoticeStatus(seen_.count(notices[i].id) != 0);
    }
    back_->setSize(kBackSize);
    back_->setPosition(kBackAt);
    empty_->setVisible(false);
    list_->setVisible(true);
    // Rows come from a pool, so the old selection may now carry another notice. Without this reset
    // check_item could take that row for the one already selected and return without dimming it or
    // showing its content.
    selected_ = nullptr;
    reset_check();
}

void UINotice::scroll_to(size_t i) {
    // The top is tested first, so in a list of up to three rows any index jumps to the top.
    if (i <= kEdgeRows) {
        list_->jumpToTop();
    } else if (i + kEdgeRows >= get_items().size()) {
        list_->jumpToBottom();
    } else {
        const float y = get_items()[i]->getPosition().y;
        const engine::Vec2 at = list_->getInnerContainerPosition();
        // Moving the content down by y - 270 puts the row at 270 in the view. With 10 rows the
        // content is 900 high, row 4 lies at 495, and the content goes to -225.
        list_->setInnerContainerPosition(engine::Vec2(at.x, static_cast<float>(-static_cast<int>(y - kMiddleY))));
    }
}

// Selects the first unseen row and scrolls to it. When all are seen, it falls back to the first
// row, so a filled page has a selection.
void UINotice::reset_check() {
    if (get_items().empty()) return;
    for (size_t i = 0; i < get_items().size(); ++i) {
        if (!get_items()[i]->getNoticeStatus()) {
            check_item(get_items()[i]);
            scroll_to(i);
            return;
        }
    }
    check_item(get_items().front());
    list_->jumpToTop();
}

// Moves on to the first unseen row from the top. As check_item marks that row seen, repeated
// presses work through the list, and once nothing is unseen the surrounding popup is hidden
// instead.
void UINotice::on_behaviour_check_next(engine::Ref*) {
    if (get_items().empty()) return;
    for (size_t i = 0; i < get_items().size(); ++i) {
        if (!get_items()[i]->getNoticeStatus()) {
            check_item(get_items()[i]);
            scroll_to(i);
            return;
        }
    }
    UISystemNotice* popup = UISystemNotice::Instance();
    if (popup != nullptr) popup->setVisible(false);
}

// Makes the row the selected one; null and the row already selected are ignored. The previous row
// gets its bright look back first, so one row at a time looks selected.
void UINotice::check_item(UINoticeItem* item) {
    if (item == nullptr || item == selected_) return;
    if (selected_ != nullptr) selected_->setBright(true);
    item->setBright(false);
    const struct_notice_data data = item->getNoticeData();
    // Only a first viewing writes the setting and posts the message. The id is saved before the
    // post, so that listeners run after the store has been updated.
    if (!item->getNoticeStatus()) {
        item->setNoticeStatus(true);
        seen_.insert(data.id);
        save_seen();
        get_share_game_observer()->post(kMsgTipNotice, nullptr);
    }
    selected_ = item;
    UINoticePanel* panel = nullptr;
    // Panels are looked up by notice id, so after a reload the same notice finds its earlier
    // panel, which is then refilled with the current data.
    auto found = panels_.find(data.id);
    if (found != panels_.end()) {
        panel = found->second;
    } else {
        panel = UINoticePanel::create();
        if (panel == nullptr) return;
        panel->setPosition(kPanelAt);
        addChild(panel);
        panels_[data.id] = panel;
    }
    panel->setNoticeData(data);
    // Hide first, then show: after a reload the old and new panel can be the same object, and the
    // reverse order would leave it hidden.
    if (shown_panel_ != nullptr) shown_panel_->setVisible(false);
    panel->setVisible(true);
    shown_panel_ = panel;
}

void UINotice::on_btn_item(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* item = dynamic_cast<UINoticeItem*>(sender);
    if (item == nullptr || item == selected_) return;
    if (selected_ != nullptr) popup_kit::play_click();
    check_item(item);
}

void UINotice::clear_item() {
    item_pool_.clear([](UINoticeItem* item) { item->setBright(true); });
}

UINoticeItem* UINotice::get_a_item() {
    UINoticeItem* item = item_pool_.take([this]() -> UINoticeItem* {
        auto* made = engine::createAutoreleased<UINoticeItem>();
        if (made == nullptr) return nullptr;
        list_->addChild(made);
        // Registered where the row is made, not where it is taken, so a reused row does not gain a
        // second listener.
        made->addTouchEventListener(this, &UINotice::on_btn_item);
        return made;
    });
    if (item != nullptr) item->setBright(true);
    return item;
}

bool UINotice::tips() const {
    for (const UINoticeItem* item : get_items()) {
        if (!item->getNoticeStatus()) return true;
    }
    return false;
}
