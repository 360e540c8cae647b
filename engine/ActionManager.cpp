#include "engine/ActionManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Ptr.h"

namespace eng {

struct ActionManager::Element {
    Ptr<Node> target;
    std::vector<Ptr<Action>> actions;
    bool paused = false;
    bool dropped = false;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second.get();
}

void ActionManager::dropElement(Element* e) {
    e->dropped = true;
    auto it = std::find_if(elements_.begin(), elements_.end(), [e](const auto& p) { return p.get() == e; });
    if (it == elements_.end()) return;
    std::shared_ptr<Element> keep = *it; // the target may die with the element: let it go last
    elements_.erase(it);
    byTarget_.erase(keep->target.get());
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->manager_) {
        std::fprintf(stderr, "eng::ActionManager: this action is already running; create a new one\n");
        return;
    }
    Element* e = find(target);
    if (!e) {
        auto el = std::make_shared<Element>();
        el->target = target;
        el->paused = paused;
        elements_.push_back(el);
        byTarget_[target] = el;
        e = el.get();
    }
    action->manager_ = this;
    action->addedFrame_ = frame_;
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::finish(Element* e, Action* a) {
    Ptr<Action> keep(a);
    auto it = std::find_if(e->actions.begin(), e->actions.end(), [a](const auto& p) { return p.get() == a; });
    if (it == e->actions.end()) return;
    e->actions.erase(it);
    a->manager_ = nullptr;
    if (a->target()) a->stop();
    if (e->actions.empty()) dropElement(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action || action->manager_ != this) return;
    for (auto& e : elements_) {
        for (auto& a : e->actions)
            if (a.get() == action) {
                finish(e.get(), action);
                return;
            }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    auto keep = byTarget_[target];
    std::vector<Ptr<Action>> actions = e->actions;
    for (auto& a : actions)
        finish(e, a.get());
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e || tag == Action::kInvalidTag) return;
    for (auto& a : e->actions)
        if (a->tag() == tag) {
            finish(e, a.get());
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Element* e = find(target);
    if (!e || tag == Action::kInvalidTag) return nullptr;
    for (auto& a : e->actions)
        if (a->tag() == tag) return a.get();
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Element* e = find(target);
    return e ? unsigned(e->actions.size()) : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}
void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}
bool ActionManager::isTargetPaused(Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::removeAllActions() {
    auto elements = elements_;
    for (auto& e : elements) {
        std::vector<Ptr<Action>> actions = e->actions;
        for (auto& a : actions)
            finish(e.get(), a.get());
    }
    elements_.clear();
    byTarget_.clear();
}

size_t ActionManager::releaseUnreachableTargets() {
    size_t released = 0;
    for (;;) {
        std::vector<std::shared_ptr<Element>> doomed;
        for (const auto& e : elements_)
            if (e->paused && !e->dropped && e->target && !e->target->isRunning() &&
                e->target->referenceCount() == 1)
                doomed.push_back(e);
        if (doomed.empty()) return released;
        std::vector<Ptr<Action>> stopped;
        for (const auto& e : doomed) {
            e->dropped = true;
            byTarget_.erase(e->target.get());
            for (auto& a : e->actions) {
                a->manager_ = nullptr;
                if (a->target()) a->stop();
                stopped.push_back(std::move(a));
            }
            e->actions.clear();
        }
        elements_.erase(
            std::remove_if(elements_.begin(), elements_.end(), [](const auto& e) { return e->dropped; }),
            elements_.end());
        released += doomed.size();
        // The nodes go first (their children and what their actions held with them), then the
        // actions; either may free more targets for the next round.
        doomed.clear();
        stopped.clear();
    }
}

void ActionManager::update(float dt) {
    // Walk copies: callbacks may run, stop or free actions and nodes anywhere in the tree.
    // (The director never steps inside a step, so the copies are never walked twice at once.)
    std::vector<std::shared_ptr<Element>>& elements = walkElements_;
    elements.assign(elements_.begin(), elements_.end());
    for (auto& e : elements) {
        if (e->dropped || e->paused) continue;
        std::vector<Ptr<Action>>& actions = walkActions_;
        actions.assign(e->actions.begin(), e->actions.end());
        for (auto& a : actions) {
            if (e->dropped || e->paused) break;
            if (a->manager_ != this || a->addedFrame_ >= frame_) continue;
            a->step(dt);
            if (a->manager_ == this && a->isDone()) finish(e.get(), a.get());
        }
        actions.clear();
    }
    elements.clear();
}

} // namespace eng
