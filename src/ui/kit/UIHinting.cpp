// UIHinting: records the texts it is asked to show.
#include "ui/kit/UIHinting.h"

namespace {

std::vector<UIHinting::shown_call>& calls() {
    static std::vector<UIHinting::shown_call> list;
    return list;
}

}  // namespace

void UIHinting::ShowHinting(std::string text, bool swallow) {
    calls().push_back(shown_call{std::move(text), swallow});
}

const std::vector<UIHinting::shown_call>& UIHinting::shown() {
    return calls();
}

void UIHinting::clear_shown() {
    calls().clear();
}
