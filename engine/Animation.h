// A frame animation: sprite frames shown one after the other, each for delayPerUnit seconds,
// `loops` times; restoreOriginalFrame puts back the sprite's earlier frame at the end.
// Built by the element loader and the level set-up, kept in the AnimationCache, played by Animate.
#pragma once
#include <string>
#include <vector>

#include "engine/Ptr.h"
#include "engine/SpriteFrame.h"

namespace eng {

class Animation : public Ref {
  public:
    static Animation* create();
    // Null entries are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of a file (through the texture cache) as one more frame; false if missing.
    bool addSpriteFrameWithFileName(const std::string& file);
    const std::vector<Ptr<SpriteFrame>>& frames() const { return frames_; }

    void setDelayPerUnit(float d) { delay_ = d > 0 ? d : 0; }
    float delayPerUnit() const { return delay_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool restoreOriginalFrame() const { return restore_; }
    void setLoops(unsigned int n) { loops_ = n > 0 ? n : 1; }
    unsigned int loops() const { return loops_; }
    // One pass: frames x delay. The Animate of it lasts duration() x loops().
    float duration() const { return delay_ * float(frames_.size()); }

  private:
    Animation() = default;
    std::vector<Ptr<SpriteFrame>> frames_;
    float delay_ = 0;
    bool restore_ = false;
    unsigned int loops_ = 1;
};

} // namespace eng
