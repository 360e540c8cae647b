// Fades a node in: opacity from 0 to 255 over a duration (whatever it was before).
#pragma once
#include "engine/Action.h"

namespace eng {

class FadeIn : public ActionInterval {
  public:
    static FadeIn* create(float duration);
    void update(float t) override;

  protected:
    explicit FadeIn(float d) : ActionInterval(d) {}
};

} // namespace eng
