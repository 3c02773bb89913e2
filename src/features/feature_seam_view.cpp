#include "features/feature_seam_view.h"

#include <map>

#include "features/feature_calls.h"

namespace {
// The live seam views by name; a view's destructor takes itself out.
std::map<std::string, feature_seam_view*>& views_by_name() {
    static std::map<std::string, feature_seam_view*> views;
    return views;
}
}  // namespace

feature_seam_view* feature_seam_view::get(const std::string& name) {
    auto& views = views_by_name();
    auto found = views.find(name);
    if (found != views.end() && is_under_main(found->second)) return found->second;
    if (main_root() == nullptr) return nullptr;
    auto* view = new feature_seam_view();
    view->name_ = name;
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    view->UIBaseView::setVisible(false);
    view->schedule(&feature_seam_view::on_tick, 0.0f);
    if (found != views.end()) found->second = view;
    else views.emplace(name, view);
    attach_to_main(view);
    return view;
}

feature_seam_view::~feature_seam_view() {
    auto& views = views_by_name();
    auto found = views.find(name_);
    if (found != views.end() && found->second == this) views.erase(found);
}

void feature_seam_view::setVisible(bool visible) {
    const bool opening = visible && !isVisible();
    UIBaseView::setVisible(visible);
    if (!opening) return;
    feature_calls::record(name_ + " shown");
    if (on_shown_) on_shown_();
}

// Nobody can close an empty stand-in: once shown it steps aside on its next
// tick, so the wait-visible queue goes on to the next popup.
void feature_seam_view::on_tick(float) {
    if (isVisible()) UIBaseView::setVisible(false);
}
