// Makes a node visible, at once.
#pragma once
#include "engine/Action.h"

namespace eng {

class Show : public ActionInstant {
  public:
    static Show* create();
    void perform() override;
};

} // namespace eng
