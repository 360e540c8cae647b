// Moves a node to a position over a duration. Used by menus' entrance animations and the camera.
// The move starts from wherever the node is when the action starts.
#pragma once
#include "engine/Action.h"
#include "engine/Vec2.h"

namespace eng {

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float d, const Vec2& p) : ActionInterval(d), end_(p) {}
    Vec2 end_, start_, delta_;
};

} // namespace eng
