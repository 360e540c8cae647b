// Changes a node's colour tint to a target colour over a duration.
#pragma once
#include "engine/Action.h"
#include "engine/Color.h"

namespace eng {

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    TintTo(float d, const Color3B& c) : ActionInterval(d), end_(c) {}
    Color3B end_, start_;
};

} // namespace eng
