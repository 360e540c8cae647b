// Plays an Animation on a sprite: each frame shows at the start of its slot. When it ends (or is
// stopped) the sprite goes back to the frame it showed before if the animation says so,
// otherwise it stays on the last frame.
#pragma once
#include "engine/Action.h"
#include "engine/Ptr.h"

namespace eng {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
  public:
    // Null for a null animation.
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* animation() const { return animation_.get(); }

  protected:
    explicit Animate(Animation* a);
    Ptr<Animation> animation_;
    Ptr<SpriteFrame> original_;
    Sprite* sprite_ = nullptr; // the target as a sprite while it runs (nullptr if it is none)
    int nextFrame_ = 0;
    int shownLoop_ = -1;
};

} // namespace eng
