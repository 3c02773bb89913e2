// UIMailItem: one row of the mail page's list, with the mail's title and
// time, an envelope (closed while unread) and a gift while an attachment is
// not claimed. Its row status is a set of two bits, kUnread and kUnclaimed.
// The bright state is the unselected look, the dimmed state the selected
// look with darker labels and the glow playing.
//
// Thread safety: main thread only.
#pragma once

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIButtonEx.h"
#include "web/struct_mail_data.h"

class UIMailItem : public UIButtonEx {
public:
    // Row-status bits.
    static constexpr int kUnread = 4;
    static constexpr int kUnclaimed = 2;
    static constexpr float kTitleSize = 24;
    static constexpr float kTimeSize = 20;

    UIMailItem();
    ~UIMailItem() override;

    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIMailItem"; }

    void set_mail_data(struct_mail_data data);
    struct_mail_data get_mail_data() const { return data_; }
    int get_mail_id() const { return data_.mailid; }
    void set_mail_status(int status);
    int get_mail_status() const { return status_; }

    engine::ui::Text* get_title() const { return title_; }
    engine::ui::Text* get_time() const { return time_; }
    engine::ui::ImageView* get_envelope() const { return envelope_; }
    engine::ui::ImageView* get_gift() const { return gift_; }
    UIArmature* get_glow() const { return glow_; }

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToDisabled() override;

private:
    void set_colour(const engine::Color3B& colour);

    struct_mail_data data_;
    int status_ = 0;
    bool described_ = false;
    engine::ui::Text* title_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    engine::ui::ImageView* envelope_ = nullptr;
    engine::ui::ImageView* gift_ = nullptr;
    UIArmature* glow_ = nullptr;
};
