// Hides a node, at once.
#pragma once
#include "engine/Action.h"

namespace eng {

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void perform() override;
};

} // namespace eng
