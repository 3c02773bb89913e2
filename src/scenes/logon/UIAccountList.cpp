#include "scenes/logon/UIAccountList.h"

#include "core/class_tools.h"
#include "engine/ref.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"

namespace {
UIAccountList* g_instance = nullptr;

constexpr float kRowFontSize = 22;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 604800;
}  // namespace

// ---- rows ------------------------------------------------------------------

UIAccountListItem* UIAccountListItem::create() { return engine::createAutoreleased<UIAccountListItem>(); }

bool UIAccountListItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file("common/accountlist/item_bg1.png"));
    setScale9Enabled(true);
    setSize(engine::Size(kWidth, kHeight));
    // Children of a row are placed from its centre (its anchor).
    const engine::Vec2 centre(0, 0);
    nickname_ = popup_kit::add_label(this, "", kRowFontSize, centre + engine::Vec2(-285, 0));
    time_ = popup_kit::add_label(this, "", kRowFontSize, centre + engine::Vec2(-30, 0));
    delete_ = popup_kit::add_button(this, "common/accountlist/btn_delete.png", centre + engine::Vec2(142, 0), true);
    logon_ = popup_kit::add_button(this, "common/accountlist/btn_account.png", centre + engine::Vec2(246, 0), false);
    // Checked before the lines below and set_data, which use these children without testing them
    // again.
    if (nickname_ == nullptr || time_ == nullptr || delete_ == nullptr || logon_ == nullptr) return false;
    // Anchored at its left middle, so names of any length start at the same x, 285 left of the
    // row's centre.
    nickname_->setAnchorPoint(engine::Vec2(0, 0.5f));
    delete_->addTouchEventListener(this, &UIAccountListItem::on_btn_delete);
    logon_->addTouchEventListener(this, &UIAccountListItem::on_btn_logon);
    return true;
}

std::string UIAccountListItem::time_text(int64_t now, int32_t last_time) {
    // A last use after the server's clock (a clock set back, a bad entry)
    // counts as just now.
    const int64_t d = now - static_cast<int64_t>(last_time);
    // The limits are exclusive and tested from the shortest span up. With now 1000000 and
    // last_time 990000, d is 10000, past kHour but under kDay, so the second label is chosen; a d
    // of exactly 604800 gets the last one.
    if (d < kHour) return "1小时内";
    if (d < kDay) return "1天内";
    if (d < kWeek) return "7天内";
    return "7天前";
}

// A reused row still shows another entry, so the background, which alternates with the index, and
// both labels are set again on each call.
void UIAccountListItem::set_data(struct_account_history entry, int index) {
    entry_ = std::move(entry);
    loadTexture(popup_kit::common_file(index % 2 != 0 ? "common/accountlist/item_bg2.png"
                                                        : "common/accountlist/item_bg1.png"));
    // Only the label gets the converted text; entry_ keeps the nickname in its stored encoding.
    nickname_->setText(class_tools::gbk2utf(entry_.nickname, true));
    time_->setText(time_text(get_share_global_data()->get_server_time(), entry_.last_time));
}

void UIAccountListItem::on_btn_logon(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    // Without a listener the tap just hides the list.
    if (listener_ != nullptr) {
        listener_->on_uilogon_result(entry_.account, class_global_data::open_password(entry_.password));
    }
    if (UIAccountList* list = UIAccountList::Instance()) list->setVisible(false);
}

void UIAccountListItem::on_btn_delete(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    // Nothing is deleted yet: the box gets this row as its target, and the deletion runs in
    // on_btn_messagebox_delete.
    UIMessageBox::ShowMessageBox("账号本机登录记录删除后将无法恢复，确认是否删除？", "提示", 1, "确定", "取消", this,
                                 messagebox_selector(&UIAccountListItem::on_btn_messagebox_delete), nullptr, nullptr,
                                 0, nullptr);
}

void UIAccountListItem::on_btn_messagebox_delete(int, void*) {
    // The list reloads through its instance: this row is one of its rows
    // and stays alive in the pool while the reload runs.
    retain();
    if (get_share_global_data()->delete_account_list(entry_.account) != 0) {
        if (UIAccountList* list = UIAccountList::Instance()) list->reload_data();
    }
    release();
}

// ---- the list --------------------------------------------------------------

UIAccountList::~UIAccountList() {
    if (g_instance == this) g_instance = nullptr;
    for (UIAccountListItem* row : pool_.spares()) row->release();
    for (UIAccountListItem* row : pool_.rows()) row->release();
}

bool UIAccountList::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/accountlist/title.png",
                             engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    engine::ui::ImageView* list_back =
        popup_kit::add_picture(this, "common/accountlist/list_bg.png", engine::Vec2(0, -23));
    view_ = engine::ui::ScrollView::create();
    if (list_back == nullptr || view_ == nullptr) return false;
    view_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view_->setSize(engine::Size(kViewWidth, kViewHeight));
    view_->setAnchorPoint(engine::Vec2(0, 0));
    view_->setPosition(engine::Vec2(0, -23) + engine::Vec2(-304, -177));
    addChild(view_);
    return true;
}

UIAccountList* UIAccountList::Instance() { return UIBaseView::single_instance(g_instance); }

void UIAccountList::ShowAccountList(class_uilogon_callback* listener) {
    UIAccountList* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    // Must be set before reload_data, which passes it on to the rows. The pointer is not owned, so
    // the listener has to outlive its use here.
    popup->listener_ = listener;
    popup->setVisible(true);
    popup->reload_data();
}

void UIAccountList::reload_data() {
    pool_.clear();

    std::vector<struct_account_history> entries;
    if (!get_share_global_data()->get_account_list(entries)) entries.clear();
    // Newest use first; an exchange sort, so equal times keep a fixed order.
    for (size_t p = 0; p + 1 < entries.size(); ++p) {
        for (size_t q = p + 1; q < entries.size(); ++q) {
            if (entries[q].last_time > entries[p].last_time) std::swap(entries[p], entries[q]);
        }
    }

    for (size_t i = 0; i < entries.size(); ++i) {
        UIAccountListItem* row = pool_.take([this]() -> UIAccountListItem* {
            UIAccountListItem* made = UIAccountListItem::create();
            if (made == nullptr) return nullptr;
            made->retain();
            view_->addChild(made);
            return made;
        });
        if (row == nullptr) break;
        row->set_listener(listener_);
        row->set_data(entries[i], static_cast<int>(i));
    }

    const std::vector<UIAccountListItem*>& rows = pool_.rows();
    const float inner_height =
        std::max(view_->getSize().height, UIAccountListItem::kHeight * static_cast<float>(rows.size()));
    view_->setInnerContainerSize(engine::Size(view_->getSize().width, inner_height));
    for (size_t k = 0; k < rows.size(); ++k) {
        rows[k]->setPosition(engine::Vec2(view_->getSize().width / 2,
                                          inner_height - UIAccountListItem::kHeight / 2 -
                                              UIAccountListItem::kHeight * static_cast<float>(k)));
    }
}
