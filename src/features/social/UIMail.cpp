/*
 * Fills the mail page from the web-data service's mail list and keeps one content panel per opened
 * mail. reload_data() turns the list into pooled rows and hands over to reset_check(), which picks
 * a row and drives on_btn_item() as if it had been tapped, so taps and automatic selection share
 * one path. selected_, shown_panel_ and last_id_ carry the selection between calls. After a claim
 * the panel calls back through on_change_mail_item(), which chooses the row to open next.
 */
#include "features/social/UIMail.h"

#include <algorithm>

#include "features/social/UIMailItem.h"
#include "features/social/UIMailPanel.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kEmptyPicture = "common/mail/im_meinv1.png";
const char* const kMsgMailData = "MSG_WEB_MAIL_DATA_UPDATA";
}  // namespace

void UIMail::ShowMail() {}

UIMail::UIMail() {
    listening_.listen(kMsgMailData, &UIMail::on_update_mail_data);
}

UIMail::~UIMail() {
    loaded_ = false;
    selected_ = nullptr;
    shown_panel_ = nullptr;
    last_id_ = kNoMail;
    // A claim reply still on its way leaves the page alone.
    for (auto& entry : panels_) entry.second->set_parent(nullptr);
    panels_.clear();
}

bool UIMail::init() {
    if (!UIPopupItem::init()) return false;
    return init_page(kEmptyPicture, kListZOrder);
}

// The claimed record status wins over the map, and the map wins over the computed default. A mail
// with a prop that is neither claimed nor in the map gets 4 | 2 = 6; one without attachments gets
// 4.
int UIMail::row_status(const struct_mail_data& mail, const std::map<int, int>& read_mail_ids) {
    if (mail.status == UIMailPanel::kClaimed) return 0;
    auto found = read_mail_ids.find(mail.mailid);
    if (found != read_mail_ids.end()) return found->second;
    const bool attached = !mail.prop_award.empty() || !mail.status_award.empty();
    return UIMailItem::kUnread | (attached ? UIMailItem::kUnclaimed : 0);
}

void UIMail::on_item_enter(int) {
    setVisible(true);
    if (loaded_) {
        reset_check(kEntryMask);
        return;
    }
    reload_data();
    loaded_ = true;
}

// Clearing loaded_ makes the next entry rebuild the rows, which covers list messages ignored while
// the page was away.
void UIMail::on_item_leave() {
    if (!loaded_) return;
    loaded_ = false;
    get_share_global_web_data()->save_read_mail_ids();
}

void UIMail::on_update_mail_data(engine::Ref*) {
    if (loaded_) reload_data();
}

void UIMail::reload_data() {
    class_global_web_data* web = get_share_global_web_data();
    const std::vector<struct_mail_data>& mails = web->mail_list;
    const size_t n = mails.size();
    if (n == 0) {
        show_empty();
        return;
    }
    clear_item();
    const float height = size_rows(n);
    for (size_t i = 0; i < n; ++i) {
        UIMailItem* item = get_a_item();
        if (item == nullptr) break;
        item->setPosition(row_at(height, i));
        item->set_mail_data(mails[i]);
        item->set_mail_status(row_status(mails[i], web->read_mail_ids));
    }
    show_rows();
    // Rows come from a pool, so the old pointer may now stand for another mail. Null also keeps
    // the automatic selection below from playing the click.
    selected_ = nullptr;
    reset_check(kEntryMask);
}

// Tries three choices in order: the first row sharing a bit with the mask, the row of the last
// opened mail, the top row. Mask 6 matches a read but unclaimed row (2); mask 2 passes over an
// unread row without attachments (4).
void UIMail::reset_check(int mask) {
    if (get_items().empty()) return;
    for (size_t i = 0; i < get_items().size(); ++i) {
        if ((get_items()[i]->get_mail_status() & mask) != 0) {
            on_btn_item(get_items()[i], TouchType::ENDED);
            scroll_to(i, get_items().size(), get_items()[i]->getPosition().y);
            return;
        }
    }
    for (UIMailItem* item : get_items()) {
        if (item->get_mail_id() == last_id_) {
            on_btn_item(item, TouchType::ENDED);
            return;
        }
    }
    on_btn_item(get_items().front(), TouchType::ENDED);
    get_list()->jumpToTop();
}

void UIMail::on_btn_item(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* item = dynamic_cast<UIMailItem*>(sender);
    if (item == nullptr) return;
    if (selected_ != nullptr && selected_ != item) popup_kit::play_click();
    if (selected_ != nullptr) selected_->setBright(true);
    selected_ = item;
    last_id_ = item->get_mail_id();
    item->setBright(false);

    const int status = item->get_mail_status();
    // Drops only the unread bit: 6 becomes 2, so the gift stays marked, and 4 becomes 0. The
    // service is told only if the bit was set.
    const int opened = status & ~UIMailItem::kUnread;
    if (opened != status) {
        item->set_mail_status(opened);
        get_share_global_web_data()->change_mail_status_by_id(item->get_mail_id(), opened);
    }
    UIMailPanel* panel = get_panel(item->get_mail_id());
    // The content is set once, when the panel is made; later openings refresh only the status. It
    // must precede set_mail_status(), whose stamp depends on the attachments.
    if (panel == nullptr) {
        panel = new UIMailPanel();
        if (!panel->init()) {
            panel->release();
            return;
        }
        panel->autorelease();
        panel->setPosition(kPanelAt);
        addChild(panel);
        panel->set_parent(this);
        panels_[item->get_mail_id()] = panel;
        panel->set_mail_data(item->get_mail_data());
    }
    // Hide first, then show: when the same mail is selected again both pointers name one panel,
    // and the reverse order would leave it hidden.
    if (shown_panel_ != nullptr) shown_panel_->setVisible(false);
    panel->set_mail_status(opened);
    panel->setVisible(true);
    shown_panel_ = panel;
}

UIMailPanel* UIMail::get_panel(int mail_id) const {
    auto found = panels_.find(mail_id);
    return found != panels_.end() ? found->second : nullptr;
}

void UIMail::clear_item() {
    item_pool_.clear([](UIMailItem* item) { item->setBright(true); });
}

UIMailItem* UIMail::get_a_item() {
    UIMailItem* item = item_pool_.take([this]() -> UIMailItem* {
        auto* made = engine::createAutoreleased<UIMailItem>();
        if (made == nullptr) return nullptr;
        get_list()->addChild(made);
        // Hooked where the row is made, so taking a row again does not add the listener again.
        made->addTouchEventListener(this, &UIMail::on_btn_item);
        return made;
    });
    if (item != nullptr) item->setBright(true);
    return item;
}

void UIMail::on_change_mail_item(int mail_id, int status) {
    for (UIMailItem* item : get_items()) {
        if (item->get_mail_id() == mail_id) {
            item->set_mail_status(status);
            break;
        }
    }
    if (selected_ != nullptr) selected_->setBright(true);
    // last_id_ is kept, so with no unclaimed row left reset_check() returns to the last opened
    // mail.
    selected_ = nullptr;
    reset_check(kClaimMask);
}

bool UIMail::tips() const {
    for (const UIMailItem* item : get_items()) {
        if (item->get_mail_status() != 0) return true;
    }
    return false;
}
