/*
 * Entry buttons and tab buttons are both built on UIButtonEx, with their pictures layered as child
 * images. An entry does not open anything itself: its owner stores a command in it, and a tap
 * sends that command over the observer. Pictures are chosen by 1-based numbers through pick(),
 * which turns a number outside its table into an empty path that the setters ignore. A tab button
 * keeps its state in the visibility of its two labels.
 */
#include "features/welfare/UIWelfareCenterItem.h"

#include "core/class_game_observer.h"
#include "engine/value.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

// The order is the numbering: type 1 is money_box.png and type 11 official.png. Inserting or
// moving a name changes the picture of the types after it; the two tables below work the same way.
const char* const kBackgrounds[] = {
    "money_box.png", "lottery.png",    "oracle.png",     "month_token.png", "growth_fund.png", "task.png",
    "invite.png",    "cornucopia.png", "flash_sale.png", "first_shop.png",  "official.png",
};
const char* const kHints[] = {"hot.png", "worth.png", "can_get.png"};
const char* const kLabels[] = {
    "get.png",       "alget.png",          "buy.png",    "albuy.png",   "playgame.png",
    "cannot.png",    "completion_get.png", "enough.png", "nextday.png", "nextweek.png",
};
const engine::Vec2 kHintAt(-89, 163);
const engine::Vec2 kLabelAt(1, -128);
const engine::Vec2 kTipAt(60, 20);

std::string file(const std::string& name) { return popup_kit::common_file("common/welfarecenter/" + name); }

// The n-th (1-based) picture of a table, "" outside it.
template <size_t N>
std::string pick(const char* const (&table)[N], int n) {
    // The test for n < 1 comes before the cast, as a negative number would turn into a huge
    // size_t. N is taken from the table, so the bound follows its length.
    if (n < 1 || static_cast<size_t>(n) > N) return "";
    return file(table[n - 1]);
}
}  // namespace

// ---- Entry ------------------------------------------------------------------------

UIWelfareCenterItem* UIWelfareCenterItem::create() { return engine::createAutoreleased<UIWelfareCenterItem>(); }

bool UIWelfareCenterItem::init() {
    if (!UIButtonEx::init()) return false;
    hint_ = engine::ui::ImageView::create();
    grey_ = engine::ui::ImageView::create(file("btn_grey.png"));
    label_ = engine::ui::ImageView::create();
    if (hint_ == nullptr || grey_ == nullptr || label_ == nullptr) return false;
    hint_->setPosition(kHintAt);
    hint_->setVisible(false);
    addChild(hint_);
    // The grey picture shares the label's place and is added before it, so the label is drawn on
    // top.
    grey_->setPosition(kLabelAt);
    grey_->setVisible(false);
    addChild(grey_);
    label_->setPosition(kLabelAt);
    addChild(label_);
    setPosition(engine::Vec2(0, kY));
    addTouchEventListener(this, &UIWelfareCenterItem::on_btn_do);
    return true;
}

void UIWelfareCenterItem::on_btn_do(engine::Ref*, TouchType type) {
    // An entry with no command yet ignores taps.
    if (type != TouchType::ENDED || common_.empty()) return;
    class_game_observer* bus = get_share_game_observer();
    bus->post("MSG_DO_TASK", engine::String::create(common_));
    // The task is posted before the close message, which UIWelfareCenter answers by hiding itself.
    // The match is on "switch" anywhere in the command.
    if (common_.find("switch") != std::string::npos) bus->post("MSG_WELFFARE_CLOSE", nullptr);
}

void UIWelfareCenterItem::set_bg_pic_by_type(int type) {
    const std::string path = pick(kBackgrounds, type);
    // An unknown number returns early, so the previous picture and its stored path stay in step;
    // the hint and label setters do the same.
    if (path.empty()) return;
    bg_path_ = path;
    loadTextureNormal(path);
}

void UIWelfareCenterItem::set_hint_pic(int hint) {
    const std::string path = pick(kHints, hint);
    if (path.empty()) return;
    hint_path_ = path;
    hint_->loadTexture(path);
}

void UIWelfareCenterItem::set_label_pic(int label) {
    const std::string path = pick(kLabels, label);
    if (path.empty()) return;
    label_path_ = path;
    label_->loadTexture(path);
}

// ---- Tab button -------------------------------------------------------------------

UIWelfareCenterBtn* UIWelfareCenterBtn::create() { return engine::createAutoreleased<UIWelfareCenterBtn>(); }

// Until select_btn() or unselect_btn() runs, both labels count as visible, so the owner calls one
// of them after set_labels().
bool UIWelfareCenterBtn::init() {
    if (!UIButtonEx::init()) return false;
    loadTextureNormal(file("select_btn.png"));
    selected_ = engine::ui::ImageView::create();
    unselected_ = engine::ui::ImageView::create();
    if (selected_ == nullptr || unselected_ == nullptr) return false;
    addChild(selected_);
    addChild(unselected_);
    // tip belongs to the base button, so UIButtonEx::init() must have run before it is moved.
    tip->setPosition(kTipAt);
    return true;
}

void UIWelfareCenterBtn::set_labels(const std::string& selected, const std::string& unselected) {
    selected_->loadTexture(file(selected));
    unselected_->loadTexture(file(unselected));
}

// is_selected() reads the visibility of selected_, so the two labels must be switched together
// here and in unselect_btn().
void UIWelfareCenterBtn::select_btn() {
    loadTextureNormal(file("select_btn.png"));
    selected_->setVisible(true);
    unselected_->setVisible(false);
}

void UIWelfareCenterBtn::unselect_btn() {
    loadTextureNormal(file("unselect_btn.png"));
    selected_->setVisible(false);
    unselected_->setVisible(true);
}
