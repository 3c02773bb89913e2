// The in-game broadcast strip (recording body).
#include "features/social/UIGameBugle.h"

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
    calls().push_back("init");
    return true;
}

UIGameBugle* UIGameBugle::Instance() { return g_instance; }

void UIGameBugle::on_push_vip_enter(int level, std::string name) {
    calls().push_back("on_push_vip_enter " + std::to_string(level) + " " + name);
}

std::vector<std::string>& UIGameBugle::calls() {
    static std::vector<std::string> log;
    return log;
}
