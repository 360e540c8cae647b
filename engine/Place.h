// Puts a node at a position, at once.
#pragma once
#include "engine/Action.h"
#include "engine/Vec2.h"

namespace eng {

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    void perform() override;

  protected:
    explicit Place(const Vec2& p) : pos_(p) {}
    Vec2 pos_;
};

} // namespace eng
