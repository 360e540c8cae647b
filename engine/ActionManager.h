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
    size_t targetCount() const { return elements_.size() - dropped_; }

    void beginStep() { ++frame_; }
    void update(float dt);

  private:
    struct Element;
    Element* find(const Node* target) const;
    void dropElement(Element* e);
    void finish(Element* e, Action* a);
    void finishAll(Element* e);
    // Takes the dropped targets out of elements_ and lets their nodes go, in their order.
    void compact();
    // Closes the gaps that the walk of `e` left in its list and lets those actions go.
    void closeGaps(Element* e);

    // In the order the targets got their first action. A target whose actions have all ended
    // stays in place, marked dropped and without its node, until compact() takes it out, so that
    // update() walks the list by index and nothing is copied or moved in a frame.
    std::vector<std::unique_ptr<Element>> elements_;
    size_t dropped_ = 0;
    std::unordered_map<const Node*, Element*> byTarget_;
    // The walk of update(): the targets present when it began (those added during it wait for
    // the next step, as their actions do) and the target being stepped, with the number of its
    // actions when its turn came. What the walk would still look at is let go once it is past.
    bool walking_ = false;
    size_t walkTargets_ = 0;
    Element* walkTarget_ = nullptr;
    size_t walkActions_ = 0;
    std::vector<Ptr<Action>> spare_; // kept for its capacity
    uint64_t frame_ = 0;
};

} // namespace eng
