// Runs the actions of nodes, once per frame, from the scheduler.
//
// An action added with addAction() takes its first step at the next update,
// never inside addAction. The manager holds a reference to each action and to
// each target that has actions; a target and its actions stay alive while a
// step runs, even when the step removes the target from its parent.
//
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every target that is not paused; finished
    // actions are stopped and dropped. Actions and targets added during the
    // update start at the next one.
    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    void removeActionAt(Element* element, size_t index, bool stopped = false);
    void stopUnlessStepping(Action* action);
    void dropElementIfEmpty(Element* element);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;  // in order of first action
    std::unordered_map<const Node*, Element*> byTarget_;
    bool updating_ = false;
    Action* stepping_ = nullptr;  // the action inside its step() right now
};

}  // namespace engine
