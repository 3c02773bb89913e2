#include "features/tester/UIInfo.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {

UIInfo* g_info = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

// With a view of 500 by 270 this corner makes it span x from -250 to 250 and y from -130 to 140,
// which leaves the strip below it for the save button at y -170.
const engine::Vec2 kViewCorner(-250, -130);
const engine::Vec2 kSavePosition(0, -170);
const engine::Color3B kInfoColour(185, 143, 89);

}  // namespace

UIInfo::~UIInfo() {
    // The comparison keeps a viewer that dies late from clearing the pointer to another one that
    // has taken its place.
    if (g_info == this) g_info = nullptr;
}

bool UIInfo::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

bool UIInfo::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    scroll_ = engine::ui::ScrollView::create();
    label_ = engine::ui::Text::create("", "", kFontSize);
    save_ = popup_kit::add_button(this, "common/info/btn_save.png", kSavePosition, true);
    if (scroll_ == nullptr || label_ == nullptr || save_ == nullptr) return false;
    scroll_->setDirection(engine::ui::ScrollView::Direction::BOTH);
    scroll_->setSize(engine::Size(kViewWidth, kViewHeight));
    scroll_->setAnchorPoint(engine::Vec2(0, 0));
    scroll_->setPosition(kViewCorner);
    addChild(scroll_);
    label_->setColor(kInfoColour);
    label_->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
    label_->setTextVerticalAlignment(engine::TextVAlignment::TOP);
    label_->setAnchorPoint(engine::Vec2(0, 1));
    scroll_->addChild(label_);
    save_->addTouchEventListener(this, &UIInfo::on_btn_save);
    return true;
}

void UIInfo::ShowInfo(std::string text) {
    UIInfo* viewer = UIBaseView::single_instance(g_info);
    if (viewer == nullptr) return;
    viewer->setLocalZOrder(class_tools::get_index());
    viewer->show(std::move(text));
}

UIInfo* UIInfo::current() { return g_info != nullptr && UIBaseView::is_under_main(g_info) ? g_info : nullptr; }

void UIInfo::show(std::string text) {
    text_ = std::move(text);
    label_->setString(text_);
    // Measured after setString, so that the size is that of the new text. A label of 320 by 900
    // gives an inner size of 500 by 900 and goes to y 900; one of 100 by 40 gives 500 by 270 and
    // goes to y 270. The label is anchored at its top left corner, so both begin at the top of the
    // view.
    const engine::Size label = label_->getContentSize();
    // Each dimension separately: the text's extent or the view's, the larger.
    const engine::Size inner(std::max(label.width, kViewWidth), std::max(label.height, kViewHeight));
    scroll_->setInnerContainerSize(inner);
    label_->setPosition(engine::Vec2(0, inner.height));
    // Without this a viewer used again could open at the offset where the previous text was left.
    scroll_->jumpToTopLeft();
    setVisible(true);
}

void UIInfo::on_btn_save(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The toast tells only what happened: a refused copy is said so.
    const bool copied = class_tools::copy_to_pasteboard(text_);
    UIHinting::ShowHinting(copied ? "已复制到剪切板" : "复制失败", false);
}
