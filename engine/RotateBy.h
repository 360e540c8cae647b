// Turns a node by an angle in degrees (clockwise) over a duration.
#pragma once
#include "engine/Action.h"

namespace eng {

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateBy(float d, float a) : ActionInterval(d), delta_(a) {}
    float delta_, start_ = 0;
};

} // namespace eng
