// Hops a node by an offset: `jumps` parabolic hops of `height` (negative hops go down),
// ending exactly at start + delta. Used by the hopping text buttons.
#pragma once
#include "engine/Action.h"
#include "engine/Vec2.h"

namespace eng {

class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    JumpBy(float d, const Vec2& delta, float h, int j)
        : ActionInterval(d), delta_(delta), height_(h), jumps_(j) {}
    Vec2 delta_, start_;
    float height_;
    int jumps_;
};

} // namespace eng
