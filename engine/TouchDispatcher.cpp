/*
 * Routes touches through handler entries, each of which records the touch ids it claimed. A began
 * is offered down the sorted list, and later phases go through dispatchOthers to entries whose
 * claimed set holds the id. While an event runs, locked_ is set and the loop walks a copy of
 * handlers_: additions wait in toAdd_, removals leave a flagged entry behind, and applyPending
 * settles both afterwards. Lookups search both lists and skip flagged entries, so callers see a
 * change at once.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/TouchDelegate.h"

namespace eng {

struct TouchDispatcher::Handler {
    TouchDelegate* delegate;
    Ref* ref; // the delegate as a Ref (retained), or null
    int priority;
    bool swallows;
    unsigned long seq;
    // Ids of the touches this handler took; one id can sit in several handlers when the earlier
    // claimers do not swallow.
    std::set<int> claimed;
    bool removed = false;
};

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
}

// A removed entry no longer counts, so a delegate dropped during an event can register again
// before that event is over.
TouchDispatcher::Handler* TouchDispatcher::find(TouchDelegate* d) const {
    for (auto& h : handlers_)
        if (h->delegate == d && !h->removed) return h.get();
    for (auto& h : toAdd_)
        if (h->delegate == d && !h->removed) return h.get();
    return nullptr;
}

bool TouchDispatcher::isRegistered(TouchDelegate* d) const {
    return find(d) != nullptr;
}

size_t TouchDispatcher::handlerCount() const {
    size_t n = 0;
    for (auto& h : handlers_)
        n += !h->removed;
    for (auto& h : toAdd_)
        n += !h->removed;
    return n;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* d, int priority, bool swallows) {
    if (!d || find(d)) return;
    auto h = std::make_shared<Handler>();
    h->delegate = d;
    // Null when the delegate is not also a Ref; nothing here then keeps it alive, so it must be
    // removed before it is destroyed.
    h->ref = dynamic_cast<Ref*>(d);
    if (h->ref) h->ref->retain();
    h->priority = priority;
    h->swallows = swallows;
    h->seq = ++seq_;
    if (locked_) {
        toAdd_.push_back(h);
    } else {
        handlers_.push_back(h);
        sortHandlers();
    }
}

void TouchDispatcher::removeDelegate(TouchDelegate* d) {
    auto drop = [&](std::vector<std::shared_ptr<Handler>>& v) {
        for (auto& h : v) {
            if (h->delegate == d && !h->removed) {
                h->removed = true;
                h->claimed.clear();
                // Taken out first because the erase below can destroy the entry. The release comes
                // last, as it may destroy the delegate, whose destructor could call back in here.
                Ref* r = h->ref;
                h->ref = nullptr;
                if (!locked_) {
                    v.erase(std::find(v.begin(), v.end(), h));
                    applyPending();
                }
                if (r) r->release();
                return true;
            }
        }
        return false;
    };
    if (!drop(toAdd_)) drop(handlers_);
}

void TouchDispatcher::removeAllDelegates() {
    // Collected first, since removeDelegate changes the lists being walked.
    std::vector<TouchDelegate*> all;
    for (auto& h : handlers_)
        if (!h->removed) all.push_back(h->delegate);
    for (auto& h : toAdd_)
        if (!h->removed) all.push_back(h->delegate);
    for (auto* d : all)
        removeDelegate(d);
    if (!locked_) {
        handlers_.clear();
        toAdd_.clear();
    }
}

void TouchDispatcher::setPriority(TouchDelegate* d, int priority) {
    if (Handler* h = find(d)) {
        h->priority = priority;
        if (locked_)
            needsSort_ = true;
        else
            sortHandlers();
    }
}

// Registration number breaks ties: priorities 0, -128, 0 registered in that order run as second,
// first, third.
void TouchDispatcher::sortHandlers() {
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->seq < b->seq;
    });
    needsSort_ = false;
}

void TouchDispatcher::applyPending() {
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h->removed; }),
        handlers_.end());
    for (auto& h : toAdd_)
        if (!h->removed) handlers_.push_back(h);
    bool added = !toAdd_.empty();
    toAdd_.clear();
    if (added || needsSort_) sortHandlers();
    // Touches whose owners have all gone are forgotten.
    for (auto it = touches_.begin(); it != touches_.end();) {
        bool owned = false;
        for (auto& h : handlers_)
            owned = owned || h->claimed.count(it->first);
        it = owned ? std::next(it) : touches_.erase(it);
    }
}

void TouchDispatcher::touchBegan(int id, const Vec2& p) {
    // Cancelled where it last was, so the handlers see a delta of zero.
    if (touches_.count(id)) touchCancelled(id, touches_[id]->getLocation());
    auto touch = std::make_unique<Touch>(id, p);
    Touch* t = touch.get();
    touches_[id] = std::move(touch);
    locked_ = true;
    auto handlers = handlers_;
    for (auto& h : handlers) {
        if (h->removed) continue;
        // The callback may unregister its own delegate, which nulls h->ref and releases it; this
        // extra retain keeps the object alive until the call returns.
        Ref* keep = h->ref;
        if (keep) keep->retain();
        bool claimed = h->delegate->touchBegan(t);
        // A handler that removed itself during the call gets no claim, yet its true still stops
        // the touch below if it swallows.
        if (claimed && !h->removed) h->claimed.insert(id);
        if (keep) keep->release();
        if (claimed && h->swallows) break;
    }
    locked_ = false;
    applyPending(); // also forgets the touch when nobody took it
}

void TouchDispatcher::dispatchOthers(int id, const Vec2& p, Phase phase) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Ending a touch takes it out of touches_ before any callback runs, so the id is already free
    // while the handlers are told.
    std::unique_ptr<Touch> ending;
    Touch* t = it->second.get();
    t->moveTo(p);
    if (phase != Phase::Moved) {
        ending = std::move(it->second); // kept alive until every owner has seen the end
        touches_.erase(it);
    }
    locked_ = true;
    auto handlers = handlers_;
    for (auto& h : handlers) {
        if (h->removed || !h->claimed.count(id)) continue;
        if (phase != Phase::Moved) h->claimed.erase(id);
        Ref* keep = h->ref;
        if (keep) keep->retain();
        switch (phase) {
        case Phase::Moved:
            h->delegate->touchMoved(t);
            break;
        case Phase::Ended:
            h->delegate->touchEnded(t);
            break;
        case Phase::Cancelled:
            h->delegate->touchCancelled(t);
            break;
        }
        if (keep) keep->release();
        if (h->swallows) break;
    }
    // The loop stops at a swallowing owner, so claims may remain further down; left there, they
    // would match the next touch that reuses this id.
    if (phase != Phase::Moved)
        for (auto& h : handlers_)
            h->claimed.erase(id);
    locked_ = false;
    applyPending();
}

void TouchDispatcher::touchMoved(int id, const Vec2& p) {
    dispatchOthers(id, p, Phase::Moved);
}
void TouchDispatcher::touchEnded(int id, const Vec2& p) {
    dispatchOthers(id, p, Phase::Ended);
}
void TouchDispatcher::touchCancelled(int id, const Vec2& p) {
    dispatchOthers(id, p, Phase::Cancelled);
}

void TouchDispatcher::cancelAll() {
    // Copied because each touchCancelled erases from touches_.
    std::vector<std::pair<int, Vec2>> ids;
    for (auto& [id, t] : touches_)
        ids.emplace_back(id, t->getLocation());
    for (auto& [id, p] : ids)
        touchCancelled(id, p);
}

} // namespace eng
