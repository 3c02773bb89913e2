/*
 * Stands in for the activity popups by turning calls into text entries in feature_calls, with the
 * arguments written into the entry. Show calls only record; the Instance calls hand out a
 * feature_seam_view looked up by class name. UIGuidePanel is the exception, a real but empty
 * layout that is sized, keeps its guide ids and owner, and records its creation, enter and leave.
 */
#include "features/activity/lobby_activity_calls.h"

#include "features/feature_calls.h"
#include "features/feature_seam_view.h"

void UILottery::ShowLottery(int page) { feature_calls::record("UILottery::ShowLottery(" + std::to_string(page) + ")"); }
// Only whether a button was given goes into the entry; the pointer itself is never dereferenced or
// kept.
void UICornucopia::ShowCornucopia(UIButtonEx* button) {
    feature_calls::record(std::string("UICornucopia::ShowCornucopia(") + (button != nullptr ? "button" : "null") + ")");
}
void UIRegression::ShowRegression() { feature_calls::record("UIRegression::ShowRegression()"); }
void UIActivity::ShowActivity(std::string argument) {
    feature_calls::record("UIActivity::ShowActivity(" + argument + ")");
}
void UIInvite::ShowInvite() { feature_calls::record("UIInvite::ShowInvite()"); }
void UILuckWheel::ShowLuckWheel() { feature_calls::record("UILuckWheel::ShowLuckWheel()"); }
void UIOracle::ShowOracle() { feature_calls::record("UIOracle::ShowOracle()"); }
void UIOracleNew::ShowOracleNew() { feature_calls::record("UIOracleNew::ShowOracleNew()"); }

feature_seam_view* UIRegression::Instance() { return feature_seam_view::get("UIRegression"); }
feature_seam_view* UIActivity::Instance(std::string argument) {
    // This Instance call leaves an entry because it takes an argument that the view alone would
    // not show; the Instance calls without arguments record nothing.
    feature_calls::record("UIActivity::Instance(" + argument + ")");
    return feature_seam_view::get("UIActivity");
}
feature_seam_view* UILuckWheel::Instance() { return feature_seam_view::get("UILuckWheel"); }
feature_seam_view* UIOracle::Instance() { return feature_seam_view::get("UIOracle"); }
feature_seam_view* UIOracleNew::Instance() { return feature_seam_view::get("UIOracleNew"); }

void UIActionGuide::ShowActionGuide(int id, std::string url, std::string command, int scene, int delay, bool close) {
    // One of the two strings is enough to be recorded. When both are empty the call leaves no
    // entry at all.
    if (url.empty() && command.empty()) return;
    feature_calls::record("UIActionGuide::ShowActionGuide(" + std::to_string(id) + "," + url + "," + command + "," +
                          std::to_string(scene) + "," + std::to_string(delay) + "," + (close ? "true" : "false") +
                          ")");
}
void UIMoneyRain::ShowMoneyRain(int id) { feature_calls::record("UIMoneyRain::ShowMoneyRain(" + std::to_string(id) + ")"); }

namespace {
// Joins the ids with commas and no spaces: 4 and 7 give "4,7", and an empty list gives an empty
// string.
std::string id_list(const std::vector<int>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) out += (i == 0 ? "" : ",") + std::to_string(ids[i]);
    return out;
}
}  // namespace

UIGuidePanel* UIGuidePanel::create(int width, int height, std::vector<int> guide_ids, std::string owner) {
    auto* panel = new UIGuidePanel();
    if (!panel->init(width, height, std::move(guide_ids), std::move(owner))) {
        // The panel joins the autorelease pool only after init has succeeded, so a failed one
        // still belongs to this function and is deleted directly.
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
    // The entry is built from the members because the parameters were moved from just above. It is
    // written only after the base init succeeded, so a failed creation leaves no entry.
    feature_calls::record("UIGuidePanel::create(" + std::to_string(width) + "," + std::to_string(height) + ",[" +
                          id_list(guide_ids_) + "]," + owner_ + ")");
    return true;
}

void UIGuidePanel::enter() { feature_calls::record("UIGuidePanel::enter()"); }
void UIGuidePanel::leave() { feature_calls::record("UIGuidePanel::leave()"); }
