// Fades a node out: opacity from 255 to 0 over a duration (whatever it was before).
#pragma once
#include "engine/Action.h"

namespace eng {

class FadeOut : public ActionInterval {
  public:
    static FadeOut* create(float duration);
    void update(float t) override;

  protected:
    explicit FadeOut(float d) : ActionInterval(d) {}
};

} // namespace eng
