// Bullet comments over the game (recording body).
#include "features/social/UIBarrage.h"

void UIBarrage::ShowBarrage(std::string text) { calls().push_back(std::move(text)); }

std::vector<std::string>& UIBarrage::calls() {
    static std::vector<std::string> log;
    return log;
}
