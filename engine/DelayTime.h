// Waits: does nothing for a duration. A delay of 0 ends on its first step.
#pragma once
#include "engine/Action.h"

namespace eng {

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}

  protected:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

} // namespace eng
