/*
 * Keeps one popup behind a file-level pointer. ShowCourse obtains it, raises it and stores the
 * caller's callback, integer and text; the close button and the back key both end in
 * close_and_report, which hands these back.
 */
#include "features/activity/UICourse.h"

#include <utility>

#include "core/class_tools.h"
#include "ui/kit/popup_kit.h"

namespace {
UICourse* g_course = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;
}  // namespace

UICourse::~UICourse() {
    // Cleared only when it still names this object, so destroying an older popup leaves a newer
    // one registered.
    if (g_course == this) g_course = nullptr;
}

bool UICourse::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/course/bg_hw.png"));
    setSize(engine::Size(kWidth, kHeight));
    return true;
}

void UICourse::ShowCourse(class_uicourse_callback* callback, int value, std::string text) {
    UICourse* popup = UIBaseView::single_instance(g_course);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(callback, value, std::move(text));
}

UICourse* UICourse::current() {
    return g_course != nullptr && UIBaseView::is_under_main(g_course) ? g_course : nullptr;
}

void UICourse::show(class_uicourse_callback* callback, int value, std::string text) {
    callback_ = callback;
    value_ = value;
    text_ = std::move(text);
    setVisible(true);
}

void UICourse::on_btn_popups_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_close();
    close_and_report();
}

bool UICourse::on_key_back_clicked() {
    close_and_report();
    return false;
}

void UICourse::close_and_report() {
    // Hidden before the callback runs, so a callback that calls ShowCourse again leaves the popup
    // visible.
    setVisible(false);
    if (callback_ != nullptr) callback_->on_course_result(value_, text_);
}
