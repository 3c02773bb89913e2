// UINoticePanel: the content panel of one notice on the notices page: the
// title bar, the date, the text in a scroll view and one button. The button
// runs the notice's task command ("MSG_DO_TASK") or, when it has none, asks
// the page for the next unseen notice ("MSG_BEHAVIOUR_NOTICE_NEXT").
//
// Thread safety: main thread only.
#pragma once

#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "web/struct_notice_data.h"

class UINoticePanel : public engine::ui::Layout {
public:
    static constexpr float kWidth = 666;
    static constexpr float kHeight = 500;
    static constexpr float kTextWidth = 630;
    static constexpr float kTextHeight = 240;
    static constexpr int kWrapWidth = 565;

    UINoticePanel() = default;
    ~UINoticePanel() override = default;

    // A built panel, or null when it cannot be built.
    static UINoticePanel* create();
    bool init() override;
    std::string getDescription() const override { return "UINoticePanel"; }

    void setNoticeData(struct_notice_data data);
    struct_notice_data getNoticeData() const { return data_; }

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::Text* get_title() const { return title_; }
    engine::ui::Text* get_time() const { return time_; }
    UILabelEx* get_text() const { return text_; }
    engine::ui::ScrollView* get_text_view() const { return text_view_; }
    UIButtonEx* get_button() const { return button_; }
    engine::ui::TextBMFont* get_caption() const { return caption_; }

private:
    struct_notice_data data_;
    engine::ui::Text* title_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    UILabelEx* text_ = nullptr;
    engine::ui::ScrollView* text_view_ = nullptr;
    UIButtonEx* button_ = nullptr;
    engine::ui::TextBMFont* caption_ = nullptr;
};
