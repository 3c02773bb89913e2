// UINoticeItem: one row of the notices page's list. The bright state is the
// unselected look, the dimmed state (setBright(false)) the selected look
// with the title darker and the glow playing. The marker shows whether the
// notice has been seen.
//
// Thread safety: main thread only.
#pragma once

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIButtonEx.h"
#include "web/struct_notice_data.h"

class UINoticeItem : public UIButtonEx {
public:
    static constexpr float kTitleSize = 24;

    UINoticeItem();
    ~UINoticeItem() override;

    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UINoticeItem"; }

    void setNoticeData(struct_notice_data data);
    struct_notice_data getNoticeData() const { return data_; }
    void setNoticeStatus(bool seen);
    bool getNoticeStatus() const { return seen_; }

    engine::ui::Text* get_title() const { return title_; }
    engine::ui::ImageView* get_marker() const { return marker_; }
    UIArmature* get_glow() const { return glow_; }

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToDisabled() override;

private:
    struct_notice_data data_;
    bool seen_ = false;
    bool described_ = false;
    engine::ui::ImageView* marker_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    UIArmature* glow_ = nullptr;
};
