#include "features/activity/UIGuidePanel.h"

#include "features/feature_stand_in.h"

namespace {
std::string id_list(const std::vector<int>& ids) {
    std::string out = "[";
    for (size_t i = 0; i < ids.size(); ++i) out += (i == 0 ? "" : ",") + std::to_string(ids[i]);
    return out + "]";
}
}  // namespace

UIGuidePanel* UIGuidePanel::create(int width, int height, std::vector<int> guide_ids, std::string owner) {
    auto* panel = new UIGuidePanel();
    if (!panel->init(width, height, std::move(guide_ids), std::move(owner))) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UIGuidePanel::init(int width, int height, std::vector<int> guide_ids, std::string owner) {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    guide_ids_ = std::move(guide_ids);
    owner_ = std::move(owner);
    feature_stand_in::keep("UIGuidePanel",
                           feature_stand_in::call_text("create", width, height, id_list(guide_ids_), owner_));
    return true;
}

void UIGuidePanel::enter() { feature_stand_in::keep("UIGuidePanel", feature_stand_in::call_text("enter")); }
void UIGuidePanel::leave() { feature_stand_in::keep("UIGuidePanel", feature_stand_in::call_text("leave")); }
