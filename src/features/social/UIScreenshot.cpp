#include "features/social/UIScreenshot.h"

#include "features/feature_stand_in.h"

namespace {
UIScreenshot* g_instance = nullptr;
}

UIScreenshot::UIScreenshot() { g_instance = this; }

UIScreenshot::~UIScreenshot() {
    if (g_instance == this) g_instance = nullptr;
}

UIScreenshot* UIScreenshot::create() { return engine::createAutoreleased<UIScreenshot>(); }

bool UIScreenshot::init() {
    if (!engine::ui::Layout::init()) return false;
    image_view_ = engine::ui::ImageView::create();
    if (image_view_ == nullptr) return false;
    image_view_->setVisible(false);
    addChild(image_view_);
    return true;
}

UIScreenshot* UIScreenshot::Instance() { return g_instance; }

void UIScreenshot::on_screenshot_share(int prop_id, int share_type, std::string text) {
    feature_stand_in::keep("UIScreenshot",
                           feature_stand_in::call_text("on_screenshot_share", prop_id, share_type, text));
}

