// A node that shows a picture: a whole texture, a rectangle of it, or a sprite frame from a
// sheet. Anchor (0.5, 0.5). Game elements, backgrounds, icons and button images are sprites.
// Subclasses construct with `new`, call one init...() and autorelease (or release on failure).
#pragma once
#include <string>

#include "engine/Node.h"
#include "engine/Ptr.h"
#include "engine/Quad.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace eng {

class Sprite : public Node {
  public:
    // An empty sprite (no texture, size 0): shows nothing until given a texture or frame.
    static Sprite* create();
    // A picture file through the texture cache; nullptr when it cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // nullptr for a null texture.
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    // nullptr for a null frame or an unknown name.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // Initialisers for subclasses; false leaves the sprite empty.
    bool init();
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    // Replaces the texture; the rectangle becomes the whole texture when it was empty.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The part of the texture shown (texture pixels, origin top-left). The content size becomes
    // the rect size (or untrimmedSize when given).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    // Shows a sprite frame (its texture, rect, rotation and offset) and holds it; null is ignored.
    void setDisplayFrame(SpriteFrame* frame);
    bool setDisplayFrameByName(const std::string& name);
    // A new frame of what is shown now (autoreleased); nullptr without a texture.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // Mirror the picture (texture coordinates swap; the node's transform is untouched).
    void setFlipX(bool f);
    void setFlipY(bool f);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // Smooth (bilinear, the default) or pixel-exact sampling.
    void setLinearFilter(bool on) { linear_ = on; }
    bool isLinearFilter() const { return linear_; }
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }

    // The name of what is shown: the frame's cache name, else the texture's file path.
    std::string imageName() const;

    void draw(RenderQueue& queue, const AffineTransform& world, const Color4B& color) override;
    std::string className() const override { return "Sprite"; }

    // The quad of this sprite in node space (corners) with its texture coordinates.
    Quad localQuad() const;

  protected:
    Sprite();
    void updateOffset();

    Ptr<Texture> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 unflippedOffset_; // the frame's offset (y up)
    Vec2 offsetPosition_;  // bottom-left of the drawn rect inside the content size
    bool flipX_ = false, flipY_ = false;
    bool linear_ = true;
    BlendMode blend_ = BlendMode::Normal;
    std::string imageName_;
    // The frame shown, held so that purging unused frames keeps what is on screen.
    Ptr<SpriteFrame> frame_;
};

} // namespace eng
