#include "features/activity/lobby_activity_calls.h"

#include "features/feature_calls.h"

void UILottery::ShowLottery(int page) { feature_calls::record("UILottery::ShowLottery(" + std::to_string(page) + ")"); }
void UICornucopia::ShowCornucopia(UIButtonEx* button) {
    feature_calls::record(std::string("UICornucopia::ShowCornucopia(") + (button != nullptr ? "button" : "null") + ")");
}
void UIRegression::ShowRegression() { feature_calls::record("UIRegression::ShowRegression()"); }
void UIActivity::ShowActivity(std::string argument) {
    feature_calls::record("UIActivity::ShowActivity(" + argument + ")");
}
void UIActivity::ShowActivityCloseBtn(bool show) {
    feature_calls::record(std::string("UIActivity::ShowActivityCloseBtn(") + (show ? "1" : "0") + ")");
}
void UIActionGuide::ShowActionGuide(int push_id, std::string url, std::string action, int scene, int delay,
                                    bool close) {
    feature_calls::record("UIActionGuide::ShowActionGuide(" + std::to_string(push_id) + "," + url + "," + action +
                          "," + std::to_string(scene) + "," + std::to_string(delay) + "," + (close ? "1" : "0") + ")");
}
void UIInvite::ShowInvite() { feature_calls::record("UIInvite::ShowInvite()"); }
void UILuckWheel::ShowLuckWheel() { feature_calls::record("UILuckWheel::ShowLuckWheel()"); }
void UIOracle::ShowOracle() { feature_calls::record("UIOracle::ShowOracle()"); }
void UIOracleNew::ShowOracleNew() { feature_calls::record("UIOracleNew::ShowOracleNew()"); }
