/*
 * Steps the running actions of nodes, grouped in one element per target; elements_ owns the
 * elements in order of arrival and byTarget_ finds them by node. Each element holds a reference to
 * its target and one to each of its actions. While update() walks the lists, a removal only
 * empties a slot or marks an element, so indexes stay valid, and compact() sweeps them afterwards.
 * Outside an update the sweep happens at once.
 */
#include "engine/action_manager.h"

#include <algorithm>

#include "engine/actions.h"
#include "engine/node.h"

namespace engine {

struct ActionManager::Element {
    Node* target = nullptr;  // one reference while the element lives
    std::vector<Action*> actions;  // one reference each; null once removed
    bool paused = false;
    bool removed = false;

    bool empty() const {
        return std::all_of(actions.begin(), actions.end(), [](Action* a) { return a == nullptr; });
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

// Null is never a key, since addAction refuses it, so a null target finds nothing.
ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    // The paused argument counts only when the target gets a new element; a target that already
    // has one keeps its own state.
    Element* e = find(target);
    if (!e) {
        auto element = std::make_unique<Element>();
        element->target = target;
        element->paused = paused;
        target->retain();
        e = element.get();
        byTarget_[target] = e;
        elements_.push_back(std::move(element));
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        return;  // already running on this target
    }
    // The action is listed before it starts, so calls made from startWithTarget already find it.
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropElementIfEmpty(Element* e) {
    if (e->removed || !e->empty()) {
        return;
    }
    // Erasing the map entry at once means that an action added to this target later in the same
    // update gets a fresh element instead of the dying one.
    e->removed = true;
    byTarget_.erase(e->target);
    // Freed with the frame's pool: the target may be inside one of its own
    // calls right now.
    e->target->autorelease();
    // Outside an update this destroys e itself.
    if (!updating_) {
        compact();
    }
}

// A removed action is stopped, so that it gives its target back what it
// changed for the run (an animation its original frame, for example). The
// action whose step removed it (a RemoveSelf inside a sequence) is left to
// finish that step as it is.
void ActionManager::stopUnlessStepping(Action* action) {
    if (action != stepping_) {
        action->stop();
    }
}

// With `stopped` true the caller has already stopped the action, which keeps stop() from running
// twice on a finished one.
void ActionManager::removeActionAt(Element* e, size_t index, bool stopped) {
    Action* a = e->actions[index];
    if (!a) {
        return;
    }
    if (!stopped) {
        stopUnlessStepping(a);
    }
    if (updating_) {
        e->actions[index] = nullptr;
    } else {
        e->actions.erase(e->actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    a->release();
    dropElementIfEmpty(e);
}

void ActionManager::compact() {
    for (auto& e : elements_) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    }
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [](const std::unique_ptr<Element>& e) { return e->removed; }),
                    elements_.end());
}

void ActionManager::removeAllActions() {
    // The targets are copied first because each removal may compact elements_ and would upset a
    // loop over it.
    std::vector<Node*> targets;
    for (auto& e : elements_) {
        if (!e->removed) {
            targets.push_back(e->target);
        }
    }
    for (Node* t : targets) {
        removeAllActionsFromTarget(t);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) {
        return;
    }
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (Action* a = e->actions[i]) {
            // The slot is emptied before stop(), so a call back into the manager no longer finds
            // this action, and the indexes of the others do not move.
            e->actions[i] = nullptr;
            stopUnlessStepping(a);
            a->release();
        }
    }
    dropElementIfEmpty(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    // Only actions listed directly under their original target are found; one that runs inside a
    // sequence is not in the list and is left alone.
    Node* target = action->getOriginalTarget();
    Element* e = find(target);
    if (!e) {
        return;
    }
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it != e->actions.end()) {
        removeActionAt(e, static_cast<size_t>(it - e->actions.begin()));
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e || tag == Action::INVALID_TAG) {
        return;
    }
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeActionAt(e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e || tag == Action::INVALID_TAG) {
        return;
    }
    // With tags 7, 7, 3 outside an update, erasing index 0 moves the second 7 there, so i must
    // stay. During an update the slot is only emptied and i moves on.
    size_t i = 0;
    while (i < e->actions.size()) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            bool shifts = !updating_;  // outside an update the slot is erased
            removeActionAt(e, i);
            if (e->removed) {
                return;
            }
            if (shifts) {
                continue;
            }
        }
        ++i;
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e || tag == Action::INVALID_TAG) {
        return nullptr;
    }
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) {
            return a;
        }
    }
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) {
        return 0;
    }
    // Emptied slots are skipped; actions of a paused target still count.
    return static_cast<int>(std::count_if(e->actions.begin(), e->actions.end(),
                                          [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    // The flag lives in the element, so pausing a target without actions has no effect, and the
    // pause is forgotten once its last action is gone.
    if (Element* e = find(target)) {
        e->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) {
        e->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    // An action that calls update() from its step gets no nested pass, which would overwrite
    // stepping_ and compact the lists under the outer loop.
    if (updating_) {
        return;
    }
    updating_ = true;
    // Targets stay alive for the whole update, whatever their actions do.
    std::vector<Node*> held;
    // Elements added during the pass lie beyond this count and wait for the next update.
    size_t count = elements_.size();
    held.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        elements_[i]->target->retain();
        held.push_back(elements_[i]->target);
    }
    for (size_t i = 0; i < count; ++i) {
        Element* e = elements_[i].get();
        // Likewise, actions that join this element during its own turn wait. The loop tests
        // removed and paused before each step, so a step that pauses its target holds back the
        // actions after it.
        size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount && !e->removed && !e->paused; ++j) {
            Action* a = e->actions[j];
            if (!a) {
                continue;
            }
            // The step may remove its own action and drop the manager's reference; this one keeps
            // the object alive until the end of the turn.
            a->retain();
            stepping_ = a;
            a->step(dt);
            stepping_ = nullptr;
            // The slot no longer holds the action if the step removed it, and then it must not be
            // stopped or removed again.
            if (j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                a->stop();
                removeActionAt(e, j, /*stopped=*/true);
            }
            a->release();
        }
    }
    // The flag is cleared and the lists are swept before the targets are released, because a
    // release may destroy a node and lead back into the manager.
    updating_ = false;
    compact();
    for (Node* target : held) {
        target->release();
    }
}

}  // namespace engine
