// One picture inside a texture: the rectangle it occupies (texture pixels, origin top-left), whether
// the sheet stored it turned a quarter clockwise, and how it sits in its untrimmed original size.
// Made by the sprite-frame cache from sheets, shown by sprites and animations.
#pragma once
#include <string>

#include "engine/Ptr.h"
#include "engine/Rect.h"
#include "engine/Size.h"
#include "engine/Texture.h"
#include "engine/Vec2.h"

namespace eng {

class SpriteFrame : public Ref {
  public:
    // The whole rect, not rotated, no offset; original size = rect size. Null texture gives null.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    // rect.size is the picture's own (unrotated) size; a rotated frame covers rect.size turned
    // in the texture. offset: centre of the trimmed picture relative to the untrimmed centre,
    // y up. Null texture gives null.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& offset() const { return offset_; }
    const Size& originalSize() const { return originalSize_; }
    // The name it has in the sprite-frame cache ("" when it was made by hand).
    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

  private:
    SpriteFrame() = default;
    Ptr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

} // namespace eng
