// Turns mouse and finger positions in window pixels into design-space touches through the
// show-all letterbox. A press that starts in a black border is ignored, and so is the rest of
// that touch; a touch that started inside keeps its events even when it wanders into a border.
// Used by the desktop window; tests drive it with plain numbers.
#pragma once
#include <set>

#include "engine/Size.h"
#include "engine/Vec2.h"
#include "engine/ViewFit.h"

namespace eng {

class PointerMapper {
  public:
    // The design area and the output size in pixels (call again whenever the window changes).
    void setView(const Size& design, const Size& pixels);
    const ViewFit& fit() const { return fit_; }

    // True when the pixel (origin top-left) lies inside the drawn area.
    bool insideView(const Vec2& pixel) const;

    // Each returns true and fills `design` when the event belongs to the game. press() refuses a
    // start in the border; move() and release() refuse ids that were never (validly) pressed.
    // release() and cancel() end the touch.
    bool press(int id, const Vec2& pixel, Vec2& design);
    bool move(int id, const Vec2& pixel, Vec2& design);
    bool release(int id, const Vec2& pixel, Vec2& design);
    bool cancel(int id, const Vec2& pixel, Vec2& design);
    // Forgets every touch in progress (the caller cancels them with the dispatcher).
    void forgetAll() { down_.clear(); }
    bool isDown(int id) const { return down_.count(id) != 0; }

  private:
    ViewFit fit_;
    std::set<int> down_;
};

} // namespace eng
