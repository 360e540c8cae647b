// Hands touches to targeted single-touch handlers, sorted by priority (lower first; menus use
// -128, layers 0), equal priorities in registration order. The handler whose touchBegan returns
// true owns that touch until it ends or is cancelled; a swallowing owner keeps the touch from the
// handlers after it. Handlers may register and unregister from inside their callbacks: changes
// take effect after the event. Owned by the Director.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/Vec2.h"

namespace eng {

class Touch;
class TouchDelegate;

class TouchDispatcher {
  public:
    static constexpr int kMenuPriority = -128;

    TouchDispatcher();
    ~TouchDispatcher();

    // Registering a delegate twice only keeps the first registration. A delegate that is also a
    // Ref is retained while registered.
    void addTargetedDelegate(TouchDelegate* d, int priority, bool swallows);
    // Drops the delegate and its touches (it gets no cancel).
    void removeDelegate(TouchDelegate* d);
    void removeAllDelegates();
    bool isRegistered(TouchDelegate* d) const;
    // Sets a new priority, keeping ownership of current touches; re-sorted after the event.
    void setPriority(TouchDelegate* d, int priority);

    // Events. A began for an id already down cancels the old touch first; moves and ends of an
    // unknown id are ignored.
    void touchBegan(int id, const Vec2& p);
    void touchMoved(int id, const Vec2& p);
    void touchEnded(int id, const Vec2& p);
    void touchCancelled(int id, const Vec2& p);
    // Cancels every touch in progress (e.g. when the app goes to the background).
    void cancelAll();

    size_t handlerCount() const;
    size_t activeTouchCount() const { return touches_.size(); }

  private:
    struct Handler;
    enum class Phase { Moved, Ended, Cancelled };
    void dispatchOthers(int id, const Vec2& p, Phase phase);
    void applyPending();
    void sortHandlers();
    Handler* find(TouchDelegate* d) const;

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::map<int, std::unique_ptr<Touch>> touches_;
    std::vector<std::shared_ptr<Handler>> toAdd_;
    bool locked_ = false;
    bool needsSort_ = false;
    unsigned long seq_ = 0;
};

} // namespace eng
