/*
 * Lays out the panel once in init() and pours a notice into the same widgets at each
 * setNoticeData(). The stored copy of the notice outlives the filling because on_btn_ok() reads
 * its action at the tap. The button does not act on the page itself: both of its outcomes leave as
 * bus messages. A refill therefore changes what the next tap does as well as what is shown.
 */
#include "features/social/UINoticePanel.h"

#include "core/class_game_observer.h"
#include "engine/value.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kTitleBar = "common/notice/title_bg.png";
const char* const kTextBack = "common/notice/info_back.png";
const char* const kButton = "common/notice/btn_ok.png";
const char* const kCaptionFont = "common/notice/fnt_text.fnt";
constexpr float kTitleSize = 28;
constexpr float kTimeSize = 24;
constexpr float kTextSize = 24;
const engine::Color3B kTitleColour(255, 255, 255);
const engine::Color3B kTimeColour(178, 120, 78);
const engine::Color3B kTextColour(123, 56, 38);
const engine::Vec2 kTitleBarAt(333, 460);
const engine::Vec2 kTimeAt(333, 415);
const engine::Vec2 kTextBackAt(333, 251);
const engine::Vec2 kTextViewAt(0, 115);
const engine::Vec2 kButtonAt(333, 50);
}  // namespace

UINoticePanel* UINoticePanel::create() {
    auto* panel = engine::createAutoreleased<UINoticePanel>();
    if (panel == nullptr) return nullptr;
    return panel;
}

bool UINoticePanel::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition(engine::Vec2(0, 0));

    engine::ui::ImageView* bar = popup_kit::add_picture(this, kTitleBar, kTitleBarAt);
    engine::ui::ImageView* back = popup_kit::add_picture(this, kTextBack, kTextBackAt);
    time_ = popup_kit::add_label(this, "", kTimeSize, kTimeAt);
    button_ = popup_kit::add_button(this, kButton, kButtonAt, true);
    text_view_ = engine::ui::ScrollView::create();
    text_ = UILabelEx::create();
    caption_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kCaptionFont));
    // All parts are tested before the first use of one of them; the title is made afterwards
    // because it needs the bar as its parent.
    if (bar == nullptr || back == nullptr || time_ == nullptr || button_ == nullptr || text_view_ == nullptr ||
        text_ == nullptr || caption_ == nullptr) {
        return false;
    }
    title_ = popup_kit::add_label(bar, "", kTitleSize, engine::Vec2(0, 0));
    if (title_ == nullptr) return false;
    title_->setColor(kTitleColour);
    time_->setColor(kTimeColour);

    text_view_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    text_view_->setSize(engine::Size(kTextWidth, kTextHeight));
    // Anchored at the middle of its top edge, so in the back picture's coordinates the 630 by 240
    // view runs from -315 to 315 across and from 115 down to -125.
    text_view_->setAnchorPoint(engine::Vec2(0.5f, 1));
    text_view_->setPosition(kTextViewAt);
    back->addChild(text_view_);
    text_->setFontSize(kTextSize);
    text_->setColor(kTextColour);
    text_->setAnchorPoint(engine::Vec2(0.5f, 1));
    text_view_->addChild(text_);

    button_->addTouchEventListener(this, &UINoticePanel::on_btn_ok);
    button_->addChild(caption_);
    return true;
}

// Needs a successful init(), as the widgets are used without a null test.
void UINoticePanel::setNoticeData(struct_notice_data data) {
    data_ = std::move(data);
    title_->setText(data_.title);
    time_->setText(data_.create_time);
    caption_->setText(data_.btn_name);
    text_->setTextEx(data_.content.c_str(), kWrapWidth, UILabelEx::kBreakLines);
    const engine::Size view = text_view_->getSize();
    // The inner container is never lower than the view, which keeps a short text at the top. With
    // a view 240 high, a text of 600 gives a container of 600 and sits at (315, 600); a text of
    // 100 gives 240 and sits at (315, 240). The text must be set first, since its height is read
    // here.
    const float height = std::max(text_->getContentSize().height, view.height);
    text_view_->setInnerContainerSize(engine::Size(view.width, height));
    text_->setPosition(engine::Vec2(view.width / 2, height));
}

void UINoticePanel::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    // The listener hears the other touch phases too; only a finished tap counts.
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    if (!data_.btn_action.empty()) {
        get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(data_.btn_action));
    } else {
        get_share_game_observer()->post("MSG_BEHAVIOUR_NOTICE_NEXT", engine::String::create(""));
    }
}
