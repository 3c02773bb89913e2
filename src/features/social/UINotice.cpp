/*
 * Fills the notice page from the web-data service's notice list and remembers which notices the
 * player has opened. The seen ids are read from a per-user setting in init(), give each row its
 * status in reload_data(), and are written back by check_item() when an unseen notice is opened.
 * Taps, automatic selection and the "next" message all end in check_item(), which moves the
 * highlight and swaps the panel.
 */
#include "features/social/UINotice.h"

#include <json/value.h>

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/hall_json.h"
#include "engine/value.h"
#include "features/social/UINoticeItem.h"
#include "features/social/UINoticePanel.h"
#include "features/social/UISystemNotice.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kEmptyPicture = "common/notice/im_meinv1.png";
const char* const kMsgNoticeData = "MSG_WEB_NOTICE_DATA_UPDATA";
const char* const kMsgNext = "MSG_BEHAVIOUR_NOTICE_NEXT";
const char* const kMsgTipNotice = "MSG_UPDATE_TIP_NOTICE";
// The list stands in the page's default z order.
constexpr int kListZOrder = 0;

// The user id is part of the key, so players sharing a device keep separate lists; user 1234 gets
// "notices_1234".
std::string seen_key() {
    char key[64];
    std::snprintf(key, sizeof key, "notices_%d", static_cast<int>(get_share_global_data()->self_user_data.user_id));
    return key;
}
}  // namespace

UINotice::UINotice() {
    listening_.listen(kMsgNoticeData, &UINotice::on_update_notice_data);
    listening_.listen(kMsgNext, &UINotice::on_behaviour_check_next);
}

UINotice::~UINotice() {
}

bool UINotice::init() {
    if (!UIPopupItem::init()) return false;
    if (!init_page(kEmptyPicture, kListZOrder)) return false;
    // Must be loaded before the rows are built, since reload_data() takes their status from seen_.
    seen_ = read_seen(get_share_global_data()->get_config_value(seen_key(), "[]"));
    return true;
}

// Text that does not parse or is not an array gives an empty set, so every notice then counts as
// unseen. "[3,\"x\",7]" gives 3 and 7.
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

// Writes the form read_seen() reads back: an empty set gives "[]", and 3 and 7 give "[3,7]". The
// text is longer than the bracket from the second id on, which is when a comma is due.
std::string UINotice::seen_text(const std::set<int>& seen) {
    std::string text = "[";
    for (int id : seen) {
        if (text.size() > 1) text += ",";
        text += std::to_string(id);
    }
    return text + "]";
}

void UINotice::save_seen() { get_share_global_data()->set_config_value(seen_key(), seen_text(seen_)); }

// Rows are built on the first entry; later ones only select again, and changes to the list come in
// through the data message.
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

void UINotice::reload_data() {
    const std::vector<struct_notice_data>& notices = get_share_global_web_data()->notice_list;
    const size_t n = notices.size();
    if (n == 0) {
        show_empty();
        return;
    }
    clear_item();
    const float height = size_rows(n);
    for (size_t i = 0; i < n; ++i) {
        UINoticeItem* item = get_a_item();
        if (item == nullptr) break;
        item->setPosition(row_at(height, i));
        item->setNoticeData(notices[i]);
        item->setNoticeStatus(seen_.count(notices[i].id) != 0);
    }
    show_rows();
    // check_item() returns early for the selected row, and a pooled row can come back holding
    // another notice. Without this reset the same pointer would be skipped and its panel never
    // shown.
    selected_ = nullptr;
    reset_check();
}

void UINotice::scroll_to_row(size_t i) { scroll_to(i, get_items().size(), get_items()[i]->getPosition().y); }

// Opens the first unseen notice, which thereby becomes seen, or the top one when all are seen.
void UINotice::reset_check() {
    if (get_items().empty()) return;
    for (size_t i = 0; i < get_items().size(); ++i) {
        if (!get_items()[i]->getNoticeStatus()) {
            check_item(get_items()[i]);
            scroll_to_row(i);
            return;
        }
    }
    check_item(get_items().front());
    get_list()->jumpToTop();
}

// Steps through the unseen notices, one per message, because opening a notice marks it seen. With
// two unseen rows, two messages open them and the third hides the popup.
void UINotice::on_behaviour_check_next(engine::Ref*) {
    if (get_items().empty()) return;
    for (size_t i = 0; i < get_items().size(); ++i) {
        if (!get_items()[i]->getNoticeStatus()) {
            check_item(get_items()[i]);
            scroll_to_row(i);
            return;
        }
    }
    UISystemNotice* popup = UISystemNotice::Instance();
    if (popup != nullptr) popup->setVisible(false);
}

// Selects a row without a sound, so automatic selection stays silent; on_btn_item() plays the
// click for taps.
void UINotice::check_item(UINoticeItem* item) {
    if (item == nullptr || item == selected_) return;
    if (selected_ != nullptr) selected_->setBright(true);
    item->setBright(false);
    const struct_notice_data data = item->getNoticeData();
    if (!item->getNoticeStatus()) {
        // Status and saved set are updated before the message goes out, so a listener that asks
        // tips() already sees this notice as seen.
        item->setNoticeStatus(true);
        seen_.insert(data.id);
        save_seen();
        get_share_game_observer()->post(kMsgTipNotice, nullptr);
    }
    selected_ = item;
    UINoticePanel* panel = nullptr;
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
    // Set on each opening, not just when the panel is made, so a reused panel takes over content
    // changed by a reload.
    panel->setNoticeData(data);
    // The panel shown last can be this very one after a rebuild, so hiding has to come before
    // showing.
    if (shown_panel_ != nullptr) shown_panel_->setVisible(false);
    panel->setVisible(true);
    shown_panel_ = panel;
}

void UINotice::on_btn_item(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* item = dynamic_cast<UINoticeItem*>(sender);
    // A tap on the selected row ends here, before the click sound.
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
        get_list()->addChild(made);
        // The listener belongs to the making of a row; one handed out again already has it.
        made->addTouchEventListener(this, &UINotice::on_btn_item);
        return made;
    });
    if (item != nullptr) item->setBright(true);
    return item;
}

// Judges by the rows built so far, so it is false until reload_data() has made some.
bool UINotice::tips() const {
    for (const UINoticeItem* item : get_items()) {
        if (!item->getNoticeStatus()) return true;
    }
    return false;
}
