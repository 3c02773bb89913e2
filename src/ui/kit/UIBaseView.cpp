/*
 * Tracks views in two static lists of plain pointers, one filled by the constructor and one by
 * callers that want a view shown later. The queue step and the back key both scan the first list
 * for visible views, so a view counts there even if it was never queued. The main-layer helpers
 * look the layer up afresh on each call, so their answers follow a scene change.
 */
#include "ui/kit/UIBaseView.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/ui/touch_group.h"
#include "ui/kit/UILoading.h"

namespace {
std::vector<UIBaseView*>& views() {
    static std::vector<UIBaseView*> list;
    return list;
}
std::vector<UIBaseView*>& queue() {
    static std::vector<UIBaseView*> list;
    return list;
}
// Removes the earliest match and leaves later duplicates; an absent view changes nothing.
void erase_first(std::vector<UIBaseView*>& list, UIBaseView* view) {
    auto it = std::find(list.begin(), list.end(), view);
    if (it != list.end()) {
        list.erase(it);
    }
}
}  // namespace

UIBaseView::UIBaseView() {
    views().push_back(this);
}

UIBaseView::~UIBaseView() {
    erase_first(views(), this);
    // Every entry goes: a view queued twice must not be shown after it is
    // freed.
    auto& q = queue();
    q.erase(std::remove(q.begin(), q.end(), this), q.end());
}

bool UIBaseView::init() {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    setSize(engine::Director::getInstance()->getVisibleSize());
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition(engine::Vec2(0, 0));
    return true;
}

bool UIBaseView::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

int UIBaseView::insertWaitVisible(UIBaseView* view) {
    if (view != nullptr) {
        queue().push_back(view);
    }
    return static_cast<int>(queue().size());
}

// Takes out one entry per call: with A, B, A queued, deleting A leaves B, A and returns 2.
int UIBaseView::deleteWaitVisible(UIBaseView* view) {
    erase_first(queue(), view);
    return static_cast<int>(queue().size());
}

void UIBaseView::clearWaitVisible() {
    queue().clear();
}

void UIBaseView::on_update() {
    auto& q = queue();
    if (q.empty()) {
        return;
    }
    for (UIBaseView* view : views()) {
        if (view->isVisible()) {
            return;
        }
    }
    UIBaseView* next = q.front();
    // The entry leaves the queue before the virtual setVisible runs, so code called from there
    // sees the queue without it.
    q.erase(q.begin());
    next->setLocalZOrder(class_tools::get_index());
    next->setVisible(true);
}

bool UIBaseView::onKeyBackClicked() {
    if (views().empty()) {
        return true;
    }
    UIBaseView* candidate = nullptr;
    for (UIBaseView* view : views()) {
        if (!view->isVisible()) {
            continue;
        }
        // The strict comparison keeps the earlier constructed view on a tie: orders 5, 9, 9 pick
        // the second view.
        if (candidate == nullptr || candidate->getLocalZOrder() < view->getLocalZOrder()) {
            candidate = view;
        }
    }
    if (candidate == nullptr) {
        return true;
    }
    // The busy overlay comes first, when there is a scene to hold it.
    if (main_root() != nullptr) {
        UILoading* loading = UILoading::Instance();
        if (loading != nullptr) {
            if (loading->lock()) {
                return false;
            }
            if (loading->isVisible()) {
                UILoading::ShowLoading(false, "", true);
                return false;
            }
        }
    }
    return candidate->on_key_back_clicked();
}

const std::vector<UIBaseView*>& UIBaseView::live_views() {
    return views();
}

const std::vector<UIBaseView*>& UIBaseView::wait_visible() {
    return queue();
}

engine::ui::Layout* UIBaseView::main_root() {
    // The cast gives null both for a missing layer and for one that is not a touch group.
    auto* group = dynamic_cast<engine::ui::TouchGroup*>(get_share_global_data()->get_main_layer());
    return group != nullptr ? group->getRootWidget() : nullptr;
}

bool UIBaseView::is_under_main(const engine::Node* object) {
    engine::ui::Layout* root = main_root();
    // Only a direct child of the root counts. Without the root check, a detached object would
    // match when both pointers are null.
    return object != nullptr && root != nullptr && object->getParent() == root;
}

void UIBaseView::attach_to_main(engine::ui::Widget* object) {
    auto* group = dynamic_cast<engine::ui::TouchGroup*>(get_share_global_data()->get_main_layer());
    if (group != nullptr && object != nullptr) {
        group->addWidget(object);
    }
}
