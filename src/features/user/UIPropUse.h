// UIPropUse: a small popup that shows one held prop (picture, name, count,
// description) with a use button, used by the props page's rules without
// its rename card and group props: exchange props open their redemption,
// 1020 works only in a game, every other prop goes to URL id 31. A success
// closes the popup, a refusal keeps it open. The count is the one at show.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIPropUse : public UIPopups {
public:
    static constexpr float kWidth = 624;
    static constexpr float kHeight = 426;

    UIPropUse() = default;
    ~UIPropUse() override;
    bool init() override;
    std::string getDescription() const override { return "UIPropUse"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& context, std::string& text) override;

    // The popup of the current main layer, made (hidden) when missing; null
    // without a main layer.
    static UIPropUse* Instance();
    // Shows the prop at the next z-order; a prop without a description shows
    // nothing.
    static void ShowPropUse(int prop_id);
    void show(int prop_id);

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void request_use_prop(int id);
    void on_http_use_prop(const hall_reply::web_reply& reply);

    engine::ui::ImageView* get_picture() const { return picture_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::Text* get_count() const { return count_; }
    engine::ui::Text* get_desc() const { return desc_; }
    UIButtonEx* get_use() const { return use_; }

private:
    engine::ui::ImageView* picture_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::Text* count_ = nullptr;
    engine::ui::Text* desc_ = nullptr;
    UIButtonEx* use_ = nullptr;
    web_call use_call_{this};
};
