#include "features/social/UIGameBugle.h"

#include "features/feature_stand_in.h"

namespace {
UIGameBugle* g_instance = nullptr;
}

UIGameBugle::UIGameBugle() { g_instance = this; }

UIGameBugle::~UIGameBugle() {
    if (g_instance == this) g_instance = nullptr;
}

UIGameBugle* UIGameBugle::create() { return engine::createAutoreleased<UIGameBugle>(); }

bool UIGameBugle::init() {
    if (!engine::ui::Layout::init()) return false;
    return true;
}

UIGameBugle* UIGameBugle::Instance() { return g_instance; }

void UIGameBugle::on_push_vip_enter(int level, std::string name) {
    feature_stand_in::keep("UIGameBugle", feature_stand_in::call_text("on_push_vip_enter", level, name));
}

