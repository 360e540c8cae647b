// Runs the actions of every node, owned by the Director and stepped once per step after the
// scheduler. Targets are stepped in the order they got their first action, each target's
// actions in the order they were run. An action run during step N first advances in step N+1.
// A node is retained while it has actions.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Ptr.h"

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();

    // Refuses (with a message) an action that is already running somewhere.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    unsigned int numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;
    void removeAllActions();
    // Lets go of the targets whose actions can never run: a target that is off stage (its
    // actions wait, paused) and that nothing but this manager holds any more cannot be put on
    // stage again, so its actions are stopped and the node is released (and with it whatever
    // it held, which may free further such targets: repeated until none is left). The director
    // calls it on every change of scene, once the outgoing scene is gone and the new one has
    // entered. Returns how many targets were let go.
    size_t releaseUnreachableTargets();
    size_t targetCount() const { return elements_.size(); }

    void beginStep() { ++frame_; }
    void update(float dt);

  private:
    struct Element;
    Element* find(const Node* target) const;
    void dropElement(Element* e);
    void finish(Element* e, Action* a);
    std::vector<std::shared_ptr<Element>> elements_;
    // The copies update() walks, kept so that a frame allocates nothing for them.
    std::vector<std::shared_ptr<Element>> walkElements_;
    std::vector<Ptr<Action>> walkActions_;
    std::unordered_map<const Node*, std::shared_ptr<Element>> byTarget_;
    uint64_t frame_ = 0;
};

} // namespace eng
