// One finger (or the mouse) on the screen, in design units (origin bottom-left). Handed to touch
// handlers from began to ended or cancelled; the same object for the whole touch.
#pragma once
#include "engine/Vec2.h"

namespace eng {

class Touch {
  public:
    Touch(int id, const Vec2& p) : id_(id), location_(p), previous_(p), start_(p) {}

    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void moveTo(const Vec2& p) {
        previous_ = location_;
        location_ = p;
    }

  private:
    int id_;
    Vec2 location_, previous_, start_;
};

} // namespace eng
