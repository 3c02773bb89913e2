#include "features/social/UIScreenshot.h"

namespace {
UIScreenshot* g_instance = nullptr;
}

UIScreenshot::UIScreenshot() { g_instance = this; }

UIScreenshot::~UIScreenshot() {
    if (g_instance == this) g_instance = nullptr;
}

UIScreenshot* UIScreenshot::Instance() { return g_instance; }

void UIScreenshot::on_screenshot_share(int prop_id, int share_type, const std::string& text) {
    calls_.push_back({prop_id, share_type, text});
}
