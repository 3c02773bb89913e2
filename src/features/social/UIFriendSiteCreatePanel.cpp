/*
 * Builds a column of game buttons beside one rule panel and keeps the button, current_ and the
 * rule panel in step. init makes the buttons once from the shared list, so later changes to that
 * list don't reach a popup that already exists. Opening goes through show, which looks for a
 * button and hands it to on_btn_item as if it had been tapped, so both ways of choosing share one
 * path. items_ and current_ are plain pointers to children of list_.
 */
#include "features/social/UIFriendSiteCreatePanel.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/social/UIFriendSiteRuleItem.h"
#include "features/social/UIFriendSiteRulePanel.h"
#include "ui/kit/popup_kit.h"

namespace {
UIFriendSiteCreatePanel* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBackPicture = "common/friendsite/create/back.png";
const char* const kTitlePicture = "common/friendsite/create/title.png";
// Places count from the popup's centre: at 904 by 580 the left edge is -452 and the bottom -290,
// so the list starts 12 in and 17 up, and the rule panel stands on the bottom edge. Both rely on
// the (0, 0) anchor set in init.
const engine::Vec2 kListAt(-440, -273);
const engine::Vec2 kRuleAt(-282, -290);
}  // namespace

UIFriendSiteCreatePanel::~UIFriendSiteCreatePanel() {
    // An instance made through create() need not be the one g_instance names, and its end must not
    // wipe the pointer to another popup.
    if (g_instance == this) g_instance = nullptr;
}

UIFriendSiteCreatePanel* UIFriendSiteCreatePanel::create() {
    auto* popup = engine::createAutoreleased<UIFriendSiteCreatePanel>();
    if (popup == nullptr) return nullptr;
    return popup;
}

UIFriendSiteCreatePanel* UIFriendSiteCreatePanel::Instance() {
    return g_instance != nullptr && UIBaseView::is_under_main(g_instance) ? g_instance : nullptr;
}

void UIFriendSiteCreatePanel::ShowFriendSiteCreatePanel(int game) {
    UIFriendSiteCreatePanel* popup = UIBaseView::single_instance(g_instance);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(game);
}

bool UIFriendSiteCreatePanel::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(kBackPicture));
    if (popup_kit::add_picture(this, kTitlePicture, engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) == nullptr) {
        return false;
    }
    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setBounceEnabled(true);
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setPosition(kListAt);
    addChild(list_);

    const std::vector<struct_friendsite> sites = get_share_global_data()->friendsite_list;
    // The inner area is at least as high as the view: six rows need 480 and get 498, seven need
    // 560 and scroll.
    const float inner = std::max(kRowHeight * static_cast<float>(sites.size()), kListHeight);
    for (size_t i = 0; i < sites.size(); ++i) {
        UIFriendSiteRuleItem* item = UIFriendSiteRuleItem::create();
        if (item == nullptr) return false;
        // Rows run downwards from the top of the inner area: with seven entries the first is at y
        // 520 and the last at 40.
        item->setPosition(engine::Vec2(kListWidth / 2, inner - kRowTopInset - kRowHeight * static_cast<float>(i)));
        item->setFriendSiteData(sites[i]);
        // The tag is the row index, which show compares with kLastTopTag.
        item->setTag(static_cast<int>(i));
        item->addTouchEventListener(this, &UIFriendSiteCreatePanel::on_btn_item);
        list_->addChild(item);
        items_.push_back(item);
    }
    list_->setInnerContainerSize(engine::Size(kListWidth, inner));
    list_->jumpToTop();

    rule_ = UIFriendSiteRulePanel::create();
    if (rule_ == nullptr) return false;
    rule_->setAnchorPoint(engine::Vec2(0, 0));
    rule_->setPosition(kRuleAt);
    rule_->setVisible(true);
    rule_->setTouchEnabled(true);
    addChild(rule_);
    return true;
}

void UIFriendSiteCreatePanel::show(int game) {
    setVisible(true);
    game_ = game;
    UIFriendSiteRuleItem* taken = nullptr;
    for (UIFriendSiteRuleItem* item : items_) {
        if (game == 0 || item->friend_site().id == game) {
            taken = item;
            break;
        }
    }
    // An unknown id or an empty list ends here; game_ already holds the new id, while current_ and
    // the rule panel stay unchanged.
    if (taken == nullptr) return;
    // Tags start at 0, so the seventh button (tag 6) is the first that scrolls the list down.
    if (taken->getTag() > kLastTopTag) {
        list_->jumpToBottom();
    } else {
        list_->jumpToTop();
    }
    on_btn_item(taken, TouchType::ENDED);
}

void UIFriendSiteCreatePanel::on_btn_item(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* item = dynamic_cast<UIFriendSiteRuleItem*>(sender);
    // A repeated choice must stop here: further down, the same button would be dimmed and then
    // brightened again as the previous one.
    if (item == nullptr || item == current_) return;
    // The first choice, with current_ still null, is silent; later changes click, including those
    // that show makes.
    if (current_ != nullptr) popup_kit::play_click();
    item->setBright(false);
    if (current_ != nullptr) current_->setBright(true);
    current_ = item;
    rule_->setFriendSiteData(item->friend_site());
    rule_->layout();
}
