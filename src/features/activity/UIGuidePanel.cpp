/*
 * Builds a horizontal row of picture buttons from configured guide ids and refreshes it from the
 * player's data. init makes one reusable button per id that has a record, measures a first layout
 * of all of them, then calls play and enter. enter filters the ids by their conditions and has
 * place deal them out to the buttons, so a button belongs to a position in the row, not to a
 * guide. The self-data message runs enter again. play moves the inner container back and forth
 * while the content is wider than the view, and a scroll view event ends that.
 */
#include "features/activity/UIGuidePanel.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/value.h"
#include "net/class_game_action.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kMsgSelf = "MSG_UPDATE_SELF_DATA";
const char* const kBack = "common/guide/back.png";
const char* const kHint = "common/guide/hint.png";
const char* const kTip = "common/tips.png";
// The scroll view's margins inside the row.
constexpr float kScrollLeft = 10;
constexpr float kScrollBottom = 10;
constexpr float kScrollWidthInset = 20;
constexpr float kScrollHeightInset = 16;
// The red dot's place from the entry's top-right corner.
constexpr float kTipRightInset = 13;
constexpr float kTipTopInset = 12;
constexpr int kBackgroundHidden = 1;

std::string button_name(const std::string& owner) {
    if (owner == "UINodePanel") return "BtnGuideNode";
    if (owner == "UIContest") return "BtnGuideContest";
    if (owner == "UITask") return "BtnGuideTask";
    return "BtnGuidePanel";
}
}  // namespace

// ---- Entry ----------------------------------------------------------------------

UIGuideItem* UIGuideItem::create() { return engine::createAutoreleased<UIGuideItem>(); }

bool UIGuideItem::init() {
    if (!UIButtonEx::init()) return false;
    addTouchEventListener(this, &UIGuideItem::on_btn_item);
    return true;
}

void UIGuideItem::initGuideItem(int id) {
    guide_id_ = id;
    get_share_global_data()->get_guide_data(guide_, id);
    loadTextureNormal(popup_kit::common_file("common/guide/" + std::to_string(id) + ".png"));
    // The size is read after the picture is loaded, because the dot is placed from the top-right
    // corner: a 100 x 90 picture puts it at (87, 78).
    if (tip != nullptr) {
        tip->loadTexture(popup_kit::common_file(kTip));
        const engine::Size size = getSize();
        tip->setPosition(engine::Vec2(size.width - kTipRightInset, size.height - kTipTopInset));
    }
}

void UIGuideItem::on_btn_item(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // An entry without an action still plays the click but sends neither the button event nor the
    // task message.
    if (guide_.action.empty()) return;
    get_share_game_action()->send_button_event(get_btn_name());
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(guide_.action));
}

// ---- Row ------------------------------------------------------------------------

UIGuidePanel::UIGuidePanel() {
    // Subscribed before init has made the pictures, which enter uses without a null check; create
    // therefore runs init straight after construction.
    listening_.listen(kMsgSelf, &UIGuidePanel::on_update_user_data);
}

UIGuidePanel::~UIGuidePanel() = default;

UIGuidePanel* UIGuidePanel::create(int width, int height, std::vector<int> guide_ids, std::string owner) {
    auto* panel = new UIGuidePanel();
    if (!panel->init(width, height, std::move(guide_ids), std::move(owner))) {
        // The reference from new is dropped here on failure; on success autorelease gives it up
        // later, so the caller has to add the panel to a parent or retain it.
        panel->release();
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UIGuidePanel::init(int width, int height, std::vector<int> guide_ids, std::string owner) {
    if (!engine::ui::Layout::init()) return false;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    setSize(engine::Size(w, h));
    engine::ui::Layout::setAnchorPoint(engine::Vec2(0, 0));
    owner_ = std::move(owner);
    back_ = engine::ui::ImageView::create(popup_kit::common_file(kBack));
    hint_ = engine::ui::ImageView::create(popup_kit::common_file(kHint));
    scroll_ = engine::ui::ScrollView::create();
    if (back_ == nullptr || hint_ == nullptr || scroll_ == nullptr) return false;
    back_->setScale9Enabled(true);
    back_->setSize(engine::Size(w, h));
    back_->setAnchorPoint(engine::Vec2(0, 0));
    back_->setPosition(engine::Vec2(0, 0));
    addChild(back_);
    // Integer division: a width of 811 puts the hint at x = 405.
    hint_->setPosition(engine::Vec2(static_cast<float>(width / 2), static_cast<float>(height / 2)));
    hint_->setVisible(false);
    addChild(hint_);
    scroll_->setAnchorPoint(engine::Vec2(0, 0));
    scroll_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    scroll_->setClippingEnabled(true);
    scroll_->setBounceEnabled(true);
    scroll_->setSize(engine::Size(w - kScrollWidthInset, h - kScrollHeightInset));
    scroll_->setInnerContainerSize(scroll_->getSize());
    scroll_->setPosition(engine::Vec2(kScrollLeft, kScrollBottom));
    scroll_->addEventListener(this, &UIGuidePanel::on_btn_touch);
    addChild(scroll_);

    class_global_data* global = get_share_global_data();
    for (int id : guide_ids) {
        struct_guide_data guide;
        // Ids without a record are dropped here, so guide_ids_ and items_ end up equally long and
        // enter never has more ids than buttons. Repeated ids stay, each with its own button.
        if (global->get_guide_data(guide, id)) guide_ids_.push_back(id);
    }
    for (size_t i = 0; i < guide_ids_.size(); ++i) {
        UIGuideItem* item = UIGuideItem::create();
        if (item == nullptr) return false;
        item->set_btn_name(button_name(owner_));
        scroll_->addChild(item);
        items_.push_back(item);
    }
    // This first layout ignores the conditions, so play sees the widest row. enter then lays out
    // the real selection and, if the width changed, calls play again. With a view of 400 and five
    // entries of 100, play starts a scroll over 500; if only two entries pass, the container
    // shrinks to 400 and the second play stops the scroll.
    const float placed = place({}, guide_ids_);
    scroll_->setInnerContainerSize(
        engine::Size(std::max(placed, scroll_->getSize().width), scroll_->getSize().height));
    play();
    enter();
    return true;
}

// Deals the buttons out in order, highlighted ids first, and returns the right edge of the last
// one placed. Buttons it doesn't reach keep their old state, so enter hides them all beforehand.
float UIGuidePanel::place(const std::vector<int>& highlighted, const std::vector<int>& plain) {
    const float view_height = scroll_->getSize().height;
    float x = 0;
    size_t next = 0;
    for (const std::vector<int>* list : {&highlighted, &plain}) {
        for (int id : *list) {
            if (next >= items_.size()) return x;
            UIGuideItem* item = items_[next];
            item->setAnchorPoint(engine::Vec2(0, 0));
            item->setTag(id);
            item->setVisible(true);
            item->initGuideItem(id);
            const engine::Size size = item->getSize();
            if (size.height <= 0) {
                // No picture: the next id takes this entry, leaving no gap.
                item->setVisible(false);
                continue;
            }
            // Pictures lower than the view are enlarged to its height, taller ones keep their size
            // and are centred. In a view 120 high, an 80 x 80 picture gets scale 1.5, y = 0 and
            // moves x on by 120; one 150 high stays at scale 1 with y = -15.
            const float scale = size.height < view_height ? view_height / size.height : 1.0f;
            item->setScale(scale);
            item->setPosition(engine::Vec2(x, view_height / 2 - scale * size.height / 2));
            x += scale * size.width;
            // The address tells which of the two lists is being walked, and so whether the red dot
            // is shown.
            if (list == &highlighted) {
                item->show_tip(false);
            } else {
                item->hide_tip();
            }
            ++next;
        }
    }
    return x;
}

void UIGuidePanel::enter() {
    hint_->setVisible(true);
    for (UIGuideItem* item : items_) {
        item->setVisible(false);
        item->hide_tip();
    }
    class_global_data* global = get_share_global_data();
    const std::string values = global->get_base_lua_data();
    std::vector<int> highlighted;
    std::vector<int> plain;
    // Both lists keep the order of guide_ids_. For ids 3, 5 and 8, all allowed by their show
    // condition and only 5 by its operation condition, the row reads 5, 3, 8.
    for (int id : guide_ids_) {
        struct_guide_data guide;
        if (!global->get_guide_data(guide, id)) continue;
        if (!class_tools::get_rule_condition(guide.show_condition, values)) continue;
        if (class_tools::get_rule_condition(guide.operation_condition, values)) {
            highlighted.push_back(id);
        } else {
            plain.push_back(id);
        }
    }
    visible_count_ = static_cast<int>(highlighted.size() + plain.size());
    const float placed = place(highlighted, plain);
    // The hint depends on the buttons, not on visible_count_: a guide without a picture passes the
    // conditions, yet place hides its button.
    for (UIGuideItem* item : items_) {
        if (item->isVisible()) {
            hint_->setVisible(false);
            break;
        }
    }
    const engine::Size size(std::max(placed, scroll_->getSize().width), scroll_->getSize().height);
    const engine::Size old = scroll_->getInnerContainerSize();
    scroll_->setInnerContainerSize(size);
    // The row jumps back to its left end only when its size changed, so a data update that alters
    // nothing in the width leaves the player's scroll position and a running scroll alone.
    if (old.width != size.width || old.height != size.height) {
        scroll_->setInnerContainerPosition(engine::Vec2(0, scroll_->getInnerContainerPosition().y));
        if (auto_scrolling_) play();
    }
}

void UIGuidePanel::on_update_user_data(engine::Ref*) { enter(); }

void UIGuidePanel::set_bgtype(int type) {
    // Other values change nothing; in particular they don't bring a hidden background back.
    if (type == kBackgroundHidden) back_->setVisible(false);
}

void UIGuidePanel::setTouchEnabled(bool enabled) {
    engine::ui::Layout::setTouchEnabled(enabled);
    // Hidden buttons get the setting too, so it holds when a later enter shows them.
    for (UIGuideItem* item : items_) item->setTouchEnabled(enabled);
}

void UIGuidePanel::play() {
    const float inner = scroll_->getInnerContainerSize().width;
    const float view = scroll_->getSize().width;
    engine::ui::Layout* container = scroll_->getInnerContainer();
    if (inner <= view) {
        // The entries fit: a scroll started while they were wider (the row
        // lays out every guide at creation, before the conditions leave some
        // out) would carry the first entry past the row's left edge.
        if (auto_scrolling_) container->stopAllActions();
        // auto_scrolling_ stays true, so a later enter whose entries overflow again restarts the
        // scroll.
        return;
    }
    auto_scrolling_ = true;
    // MoveBy is relative, so the old action must be stopped and the container put back to x = 0
    // first; otherwise moves would add up or run past the ends. With 700 inside a view of 400, d
    // is 300: 10 seconds each way at speed 30, plus two pauses of 2 seconds, a loop of 24 seconds.
    container->stopAllActions();
    scroll_->setInnerContainerPosition(engine::Vec2(0, scroll_->getInnerContainerPosition().y));
    const float d = inner - view;
    const float seconds = d / kScrollSpeed;
    container->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kScrollPause), engine::MoveBy::create(seconds, engine::Vec2(-d, 0)),
        engine::DelayTime::create(kScrollPause), engine::MoveBy::create(seconds, engine::Vec2(d, 0)))));
}

void UIGuidePanel::on_btn_touch(engine::Ref*, engine::ui::ScrollView::EventType) {
    // Every kind of scroll view event ends the automatic scroll. With the flag cleared, enter no
    // longer restarts it; only a direct call of play does.
    auto_scrolling_ = false;
    scroll_->getInnerContainer()->stopAllActions();
}
