#include "features/activity/lobby_activity_calls.h"

#include "features/feature_calls.h"
#include "features/feature_seam_view.h"

void UILottery::ShowLottery(int page) { feature_calls::record("UILottery::ShowLottery(" + std::to_string(page) + ")"); }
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
    feature_calls::record("UIActivity::Instance(" + argument + ")");
    return feature_seam_view::get("UIActivity");
}
feature_seam_view* UILuckWheel::Instance() { return feature_seam_view::get("UILuckWheel"); }
feature_seam_view* UIOracle::Instance() { return feature_seam_view::get("UIOracle"); }
feature_seam_view* UIOracleNew::Instance() { return feature_seam_view::get("UIOracleNew"); }

void UIActionGuide::ShowActionGuide(int id, std::string url, std::string command, int scene, int delay, bool close) {
    if (url.empty() && command.empty()) return;
    feature_calls::record("UIActionGuide::ShowActionGuide(" + std::to_string(id) + "," + url + "," + command + "," +
                          std::to_string(scene) + "," + std::to_string(delay) + "," + (close ? "true" : "false") +
                          ")");
}
void UIMoneyRain::ShowMoneyRain(int id) { feature_calls::record("UIMoneyRain::ShowMoneyRain(" + std::to_string(id) + ")"); }
