// Frame animations by name, registered by the element loader and the level set-up and played
// with Animate. Adding a name again replaces the earlier animation.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Ptr.h"

namespace eng {

class AnimationCache {
  public:
    static AnimationCache& instance();

    void addAnimation(Animation* animation, const std::string& name);
    // nullptr when unknown.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    // Drops the animations that only the cache holds (no running Animate, no other owner).
    void removeUnusedAnimations();
    void removeAllAnimations();
    size_t count() const { return animations_.size(); }
    std::vector<std::string> names() const;

  private:
    AnimationCache() = default;
    std::map<std::string, Ptr<Animation>> animations_;
};

} // namespace eng
