// UIPopups: the base of every modal popup. It builds the standard frame (a
// dimming mask over the screen, a centred back panel, a close button on the
// panel), runs the opening (0.1 s) and closing (0.05 s + 0.1 s) animations,
// reports itself as a page to the page tracker, draws a new GUID each time
// it is shown, and closes on its close button, on a tap on the mask (when a
// derived popup switches the mask's touch on) and on the back key.
//
// Placement: the popup's own layout covers the screen from its bottom-left
// corner; position, anchor, size, the one-argument addChild and addNode are
// those of the back panel, whose children are measured from its centre.
// The two- and three-argument addChild add to the full-screen layout.
//
// A popup stays visible (blocking the wait-visible queue and taking the
// back key) until its closing animation has ended.
//
// While the opening and closing animations scale the back panel, the panel
// is drawn through a layer (engine::Node::setDrawnThroughLayer): drawn once
// at its own size and scaled as one picture, so that no frame of the
// animation draws every picture and text of the panel again at a new scale.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/UIBaseView.h"

class UIButtonEx;

class UIPopups : public UIBaseView {
public:
    static constexpr float kPanelWidth = 662;
    static constexpr float kPanelHeight = 464;
    static constexpr int kCloseZOrder = 100;
    static constexpr float kOpenSeconds = 0.1f;
    static constexpr float kCloseGrowSeconds = 0.05f;
    static constexpr float kCloseShrinkSeconds = 0.1f;
    static constexpr float kCloseGrowScale = 1.1f;

    UIPopups() = default;
    ~UIPopups() override;

    bool init() override;
    std::string getDescription() const override { return "UIPopups"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;

    // Opening (true) or closing (false) with their animations.
    void setVisible(bool visible) override;
    std::string get_guid() const { return guid_; }
    void loadTexture(const std::string& file,
                     engine::ui::TextureResType source = engine::ui::TextureResType::LOCAL);

    // The back panel's geometry; setSize also moves the close button to 33
    // points from the right edge and 35 from the top.
    void setSize(const engine::Size& size) override;
    const engine::Size& getSize() const override;
    using UIBaseView::setPosition;
    void setPosition(const engine::Vec2& position) override;
    const engine::Vec2& getPosition() const override;
    void setAnchorPoint(const engine::Vec2& anchor) override;
    const engine::Vec2& getAnchorPoint() const override;
    using UIBaseView::addChild;
    void addChild(engine::Node* child) override;
    using UIBaseView::addNode;
    void addNode(engine::Node* node) override;
    void onExit() override;

    virtual void on_enter_start();
    virtual void on_enter_finish() {}
    virtual void on_leave_start() {}
    virtual void on_leave_finish();
    virtual void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    virtual void on_btn_popups_touch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::ImageView* get_mask() const { return mask_; }
    engine::ui::ImageView* get_back() const { return back_; }
    UIButtonEx* get_close() const { return close_; }

protected:
    // The end of an animation's scaling: the panel is drawn directly again.
    void end_scaling();

    engine::ui::ImageView* mask_ = nullptr;
    engine::ui::ImageView* back_ = nullptr;
    UIButtonEx* close_ = nullptr;
    std::string guid_;
};
