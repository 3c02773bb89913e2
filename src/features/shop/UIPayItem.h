// UIPayItem: one payment-method button of the payment popup (UIPay): the
// method's icon and name, a badge above it (the Alipay button shows the
// product's own hint picture there) and a selected look.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"

class UIPayItem : public UIButtonEx {
public:
    static constexpr float kNameFontSize = 26;

    UIPayItem() = default;
    static UIPayItem* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIPayItem"; }

    // Makes the button the method's (1 WeChat, 2 Alipay, 4 the channel SDK):
    // its tag, icon and name.
    void set_data(int method);
    // The selected (true) or plain look.
    void set_select(bool selected);
    // The Alipay button's badge: the product's hint picture when there is one.
    void set_product(std::string product_id);

    int get_method() const { return method; }
    engine::ui::ImageView* get_badge() const { return badge; }
    engine::ui::ImageView* get_method_icon() const { return method_icon; }
    engine::ui::Text* get_name_label() const { return name_label; }

private:
    // A child at a position from the button's centre (the button measures
    // its children from there).
    void place(engine::ui::Widget* child, float x, float y);

    engine::ui::ImageView* badge = nullptr;
    engine::ui::ImageView* method_icon = nullptr;
    engine::ui::Text* name_label = nullptr;
    int method = 0;
};
