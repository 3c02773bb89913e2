#include "game/UIServer.h"

#include "core/class_global_data.h"

namespace {
constexpr int kLobbyScene = 3;
}

UIServer* UIServer::Instance() {
    if (get_share_global_data()->get_curr_scene() != kLobbyScene) return nullptr;
    static UIServer* console = new UIServer();
    return console;
}

void UIServer::call_back(int code, std::string text) { answers_.push_back(answer{code, std::move(text)}); }
