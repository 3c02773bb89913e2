#include "features/activity/UIActionGuide.h"

void UIActionGuide::ShowActionGuide(int id, std::string url, std::string command, int scene, int delay, bool close) {
    if (url.empty() && command.empty()) return;
    show<UIActionGuide>("UIActionGuide", call_text("ShowActionGuide", id, url, command, scene, delay, close));
}
