// Changes a node's opacity from its current value to a target (0..255) over a duration.
#pragma once
#include <cstdint>

#include "engine/Action.h"

namespace eng {

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    uint8_t end_, start_ = 255;
};

} // namespace eng
