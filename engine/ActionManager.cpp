#include "engine/ActionManager.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Ptr.h"

namespace eng {

struct ActionManager::Element {
    struct Slot {
        Ptr<Action> action;
        bool gone = false; // ended while the walk was on its target; let go once the walk is past
    };
    Ptr<Node> target;
    std::vector<Slot> actions;
    size_t live = 0;  // slots not gone
    size_t index = 0; // place in elements_
    bool paused = false;
    bool dropped = false;
    bool gaps = false;
};

namespace {

// The actions of a target as they are now, for stopping them one by one while stopping may
// change the list; a target seldom has more than a few, so they fit on the stack.
class ActionSnapshot {
  public:
    template <class Slots> explicit ActionSnapshot(const Slots& slots) {
        for (const auto& s : slots)
            if (!s.gone) add(s.action.get());
    }
    size_t size() const { return size_; }
    Action* operator[](size_t i) const {
        return i < local_.size() ? local_[i].get() : more_[i - local_.size()].get();
    }

  private:
    void add(Action* a) {
        if (size_ < local_.size())
            local_[size_] = a;
        else
            more_.emplace_back(a);
        ++size_;
    }
    std::array<Ptr<Action>, 8> local_;
    std::vector<Ptr<Action>> more_;
    size_t size_ = 0;
};

} // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::dropElement(Element* e) {
    if (e->dropped) return;
    e->dropped = true;
    ++dropped_;
    byTarget_.erase(e->target.get());
    // A target the walk has in its list stays held until the walk ends; any other goes now.
    if (walking_ && e->index < walkTargets_) return;
    Ptr<Node> target = std::move(e->target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->manager_) {
        std::fprintf(stderr, "eng::ActionManager: this action is already running; create a new one\n");
        return;
    }
    Element* e = find(target);
    if (!e) {
        auto el = std::make_unique<Element>();
        el->target = target;
        el->paused = paused;
        el->index = elements_.size();
        e = el.get();
        elements_.push_back(std::move(el));
        byTarget_[target] = e;
    }
    action->manager_ = this;
    action->addedFrame_ = frame_;
    e->actions.push_back(Element::Slot{Ptr<Action>(action), false});
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::finish(Element* e, Action* a) {
    auto it = std::find_if(e->actions.begin(), e->actions.end(),
                           [a](const Element::Slot& s) { return !s.gone && s.action.get() == a; });
    if (it == e->actions.end()) return;
    Ptr<Action> keep;
    if (e == walkTarget_ && size_t(it - e->actions.begin()) < walkActions_) {
        it->gone = true; // the walk is on this list: the slot stays until it is past
        e->gaps = true;
    } else {
        keep = std::move(it->action);
        e->actions.erase(it);
    }
    --e->live;
    a->manager_ = nullptr;
    if (a->target()) a->stop();
    if (e->live == 0) dropElement(e);
}

void ActionManager::finishAll(Element* e) {
    ActionSnapshot actions(e->actions);
    for (size_t i = 0; i < actions.size(); ++i)
        finish(e, actions[i]);
}

void ActionManager::closeGaps(Element* e) {
    if (!e->gaps) return;
    e->gaps = false;
    std::vector<Ptr<Action>> gone;
    gone.swap(spare_);
    auto kept = e->actions.begin();
    for (auto it = e->actions.begin(); it != e->actions.end(); ++it) {
        if (it->gone)
            gone.push_back(std::move(it->action));
        else
            *kept++ = std::move(*it);
    }
    e->actions.erase(kept, e->actions.end());
    gone.clear(); // in the list's order; may stop or free more actions and nodes
    if (spare_.capacity() < gone.capacity()) spare_.swap(gone);
}

void ActionManager::compact() {
    if (dropped_ == 0 || walking_) return;
    std::vector<std::unique_ptr<Element>> gone;
    size_t kept = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i]->dropped) {
            gone.push_back(std::move(elements_[i]));
        } else {
            elements_[i]->index = kept;
            if (kept != i) elements_[kept] = std::move(elements_[i]);
            ++kept;
        }
    }
    elements_.resize(kept);
    dropped_ = 0;
    gone.clear(); // their nodes, in the targets' order; may drop more targets (kept for later)
}

void ActionManager::removeAction(Action* action) {
    if (!action || action->manager_ != this) return;
    auto holds = [action](Element* e) {
        return e && !e->dropped &&
               std::any_of(e->actions.begin(), e->actions.end(),
                           [action](const Element::Slot& s) { return !s.gone && s.action.get() == action; });
    };
    Element* e = find(action->target());
    if (holds(e)) {
        finish(e, action);
        return;
    }
    for (auto& el : elements_)
        if (holds(el.get())) {
            finish(el.get(), action);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* e = find(target)) finishAll(e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e || tag == Action::kInvalidTag) return;
    for (auto& s : e->actions)
        if (!s.gone && s.action->tag() == tag) {
            finish(e, s.action.get());
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Element* e = find(target);
    if (!e || tag == Action::kInvalidTag) return nullptr;
    for (auto& s : e->actions)
        if (!s.gone && s.action->tag() == tag) return s.action.get();
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Element* e = find(target);
    return e ? unsigned(e->live) : 0;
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
    for (size_t i = 0; i < elements_.size(); ++i)
        if (!elements_[i]->dropped) finishAll(elements_[i].get());
    if (walking_) return; // the walk lets the targets go when it ends
    compact();
    byTarget_.clear();
}

size_t ActionManager::releaseUnreachableTargets() {
    compact();
    size_t released = 0;
    for (;;) {
        std::vector<Ptr<Node>> doomed;
        std::vector<Ptr<Action>> stopped;
        for (const auto& e : elements_) {
            if (!e->paused || e->dropped || !e->target || e->target->isRunning() ||
                e->target->referenceCount() != 1)
                continue;
            doomed.push_back(e->target);
            e->dropped = true;
            ++dropped_;
            byTarget_.erase(e->target.get());
            for (auto& s : e->actions) {
                Action* a = s.action.get();
                if (!s.gone) {
                    a->manager_ = nullptr;
                    if (a->target()) a->stop();
                }
                stopped.push_back(std::move(s.action));
            }
            e->actions.clear();
            e->live = 0;
            if (!walking_ || e->index >= walkTargets_) e->target = nullptr;
        }
        if (doomed.empty()) return released;
        compact();
        released += doomed.size();
        // The nodes go first (their children and what their actions held with them), then the
        // actions; either may free more targets for the next round.
        doomed.clear();
        stopped.clear();
    }
}

void ActionManager::update(float dt) {
    // Callbacks may run, stop or free actions and nodes anywhere in the tree: what the walk has
    // in its lists stays in place (ended ones marked) and held until the walk is past it.
    compact();
    walking_ = true;
    walkTargets_ = elements_.size();
    for (size_t i = 0; i < walkTargets_; ++i) {
        Element* e = elements_[i].get();
        // The targets lie apart in memory, and so do each one's record, its list of actions and
        // the actions: fetch them ahead in stages, the record six targets on, its list four on,
        // its first action two on and what that action steps in its turn (a sequence's current
        // action) one on.
        if (i + 1 < walkTargets_) {
            const Element* next = elements_[i + 1].get();
            if (!next->actions.empty())
                if (const Action* a = next->actions.front().action.get()) __builtin_prefetch(a->inner_);
        }
        if (i + 2 < walkTargets_) {
            const Element* next = elements_[i + 2].get();
            if (!next->actions.empty()) __builtin_prefetch(next->actions.front().action.get());
        }
        if (i + 4 < walkTargets_) __builtin_prefetch(elements_[i + 4]->actions.data());
        if (i + 6 < walkTargets_) __builtin_prefetch(elements_[i + 6].get());
        if (e->dropped || e->paused) continue;
        walkTarget_ = e;
        walkActions_ = e->actions.size();
        for (size_t k = 0; k < walkActions_; ++k) {
            if (e->dropped || e->paused || k >= e->actions.size()) break;
            const Element::Slot& s = e->actions[k];
            Action* a = s.action.get();
            if (s.gone || a->manager_ != this || a->addedFrame_ >= frame_) continue;
            a->step(dt);
            if (a->manager_ == this && a->isDone()) finish(e, a);
        }
        walkTarget_ = nullptr;
        walkActions_ = 0;
        closeGaps(e);
    }
    walking_ = false;
    walkTargets_ = 0;
    compact();
}

} // namespace eng
