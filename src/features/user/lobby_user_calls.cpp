#include "features/user/lobby_user_calls.h"

#include <string>

#include "features/feature_calls.h"

UIUserCenter* UIUserCenter::ShowUserCenter() {
    feature_calls::record("UIUserCenter::ShowUserCenter()");
    return Instance();
}
UIUserCenter* UIUserCenter::Instance() {
    static UIUserCenter centre;
    return &centre;
}
void UIUserCenter::SwitchItem(int page, int sub) {
    feature_calls::record("UIUserCenter::SwitchItem(" + std::to_string(page) + "," + std::to_string(sub) + ")");
}
void UINoble::ShowNoble(int level) { feature_calls::record("UINoble::ShowNoble(" + std::to_string(level) + ")"); }
