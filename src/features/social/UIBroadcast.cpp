#include "features/social/UIBroadcast.h"

std::vector<std::string>& UIBroadcast::calls() {
    static std::vector<std::string> log;
    return log;
}

void UIBroadcast::ShowBroadcast() {
    calls().push_back("ShowBroadcast()");
}
