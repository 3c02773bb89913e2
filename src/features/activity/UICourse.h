// UICourse: the picture course, a plain popup that shows one fixed picture
// and, when the player closes it, hands the caller's integer and text back
// through the caller's callback, once per closing (the close button or the
// back key). Without a callback closing reports to nobody.
//
// One instance per main layer; closing only hides it, and the next
// ShowCourse reuses it while that layer lives.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/kit/UIPopups.h"

// What a caller of the course implements to hear of its closing.
class class_uicourse_callback {
public:
    virtual ~class_uicourse_callback() = default;
    virtual void on_course_result(int value, std::string text) = 0;
};

class UICourse : public UIPopups {
public:
    static constexpr float kWidth = 810;
    static constexpr float kHeight = 576;

    UICourse() = default;
    ~UICourse() override;
    bool init() override;
    std::string getDescription() const override { return "UICourse"; }

    // callback is not owned; it must outlive the course's next closing (or
    // be null).
    static void ShowCourse(class_uicourse_callback* callback, int value, std::string text);
    // The live popup under the current main layer, null when none (tests).
    static UICourse* current();
    void show(class_uicourse_callback* callback, int value, std::string text);

    // The close button plays "sound/close.mp3"; it and the back key hide
    // the course and report the stored integer and text.
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    bool on_key_back_clicked() override;

private:
    void close_and_report();

    class_uicourse_callback* callback_ = nullptr;
    int value_ = 0;
    std::string text_;
};
