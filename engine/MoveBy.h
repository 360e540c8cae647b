// Moves a node by an offset over a duration, from wherever it is when the action starts.
#pragma once
#include "engine/Action.h"
#include "engine/Vec2.h"

namespace eng {

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveBy(float d, const Vec2& delta) : ActionInterval(d), delta_(delta) {}
    Vec2 delta_, start_;
};

} // namespace eng
