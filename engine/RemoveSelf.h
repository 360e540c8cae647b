// Removes its node from the parent (with cleanup), at once; the end of many one-shot effects.
#pragma once
#include "engine/Action.h"

namespace eng {

class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void perform() override;

  protected:
    explicit RemoveSelf(bool c) : cleanup_(c) {}
    bool cleanup_;
};

} // namespace eng
