// The screenshot-share widget (recording body).
#include "features/social/UIScreenshot.h"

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
    calls().push_back("init");
    return true;
}

UIScreenshot* UIScreenshot::Instance() { return g_instance; }

void UIScreenshot::on_screenshot_share(int prop_id, int share_type, std::string text) {
    calls().push_back("on_screenshot_share " + std::to_string(prop_id) + " " + std::to_string(share_type) + " " + text);
}

std::vector<std::string>& UIScreenshot::calls() {
    static std::vector<std::string> log;
    return log;
}
