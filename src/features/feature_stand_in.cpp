#include "features/feature_stand_in.h"

#include <map>

#include "core/class_tools.h"
#include "engine/log.h"

namespace {
// The live stand-ins by name; a stand-in's destructor takes itself out.
std::map<std::string, feature_stand_in*>& views_by_name() {
    static std::map<std::string, feature_stand_in*> views;
    return views;
}

std::vector<feature_stand_in::kept_call>& kept_calls() {
    static std::vector<feature_stand_in::kept_call> calls;
    return calls;
}
}  // namespace

feature_stand_in* feature_stand_in::find(const std::string& name) {
    auto& views = views_by_name();
    auto found = views.find(name);
    return found != views.end() && is_under_main(found->second) ? found->second : nullptr;
}

feature_stand_in* feature_stand_in::adopt(feature_stand_in* view, const std::string& name) {
    view->name_ = name;
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    view->UIBaseView::setVisible(false);
    view->schedule(&feature_stand_in::on_tick, 0.0f);
    views_by_name()[name] = view;
    attach_to_main(view);
    return view;
}

feature_stand_in::~feature_stand_in() {
    auto& views = views_by_name();
    auto found = views.find(name_);
    if (found != views.end() && found->second == this) views.erase(found);
}

void feature_stand_in::keep(const std::string& name, std::string call) {
    engine::log("stand-in %s: %s", name.c_str(), call.c_str());
    kept_calls().push_back(kept_call{name, std::move(call), false, 0});
}

const std::vector<feature_stand_in::kept_call>& feature_stand_in::kept() { return kept_calls(); }

void feature_stand_in::clear_kept() { kept_calls().clear(); }

// A Show function: the popup comes up over the others, as every popup
// shown at once does.
void feature_stand_in::open(std::string call) {
    setLocalZOrder(class_tools::get_index());
    opened(std::move(call));
    UIBaseView::setVisible(true);
}

void feature_stand_in::opened(std::string call) {
    engine::log("stand-in %s shown %s", name_.c_str(), call.c_str());
    kept_calls().push_back(kept_call{name_, std::move(call), true, getLocalZOrder()});
    on_open();
}

void feature_stand_in::setVisible(bool visible) {
    const bool opening = visible && !isVisible();
    UIBaseView::setVisible(visible);
    if (opening) opened("");
}

// Nobody can close an empty stand-in: once shown it steps aside on its next
// tick, so the wait-visible queue goes on to the next popup.
void feature_stand_in::on_tick(float) {
    if (isVisible()) UIBaseView::setVisible(false);
}

void feature_stand_in::append(std::string& text, bool& first, const std::string& value) {
    if (!first) text += ",";
    text += value;
    first = false;
}
