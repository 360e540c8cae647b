/*
 * Shows a rectangle of a texture as one quad, and builds the frames and animations that supply
 * such rectangles. The init methods and setDisplayFrame() lead to setTextureRect(), which stores
 * the rectangle, sets the content size and has updateOffset() place the picture inside it. draw()
 * then takes the quad from localQuad(), moves it into world space and queues it. The untrimmed
 * offset has to be stored before setTextureRect() runs, because the placement is worked out there.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/Animation.h"
#include "engine/RenderQueue.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace eng {

Sprite::Sprite() {
    anchor_ = Vec2(0.5f, 0.5f);
}

namespace {
// Shared end of the create methods: a sprite whose init failed is released and the caller gets
// null, never a half-built sprite.
Sprite* finishInit(Sprite* s, bool ok) {
    if (!ok) {
        s->release();
        return nullptr;
    }
    return autoreleased(s);
}
} // namespace

Sprite* Sprite::create() {
    auto* s = new Sprite;
    return finishInit(s, s->init());
}
Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite;
    return finishInit(s, s->initWithFile(file));
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite;
    return finishInit(s, s->initWithFile(file, rect));
}
Sprite* Sprite::createWithTexture(Texture* t) {
    auto* s = new Sprite;
    return finishInit(s, s->initWithTexture(t));
}
Sprite* Sprite::createWithTexture(Texture* t, const Rect& r) {
    auto* s = new Sprite;
    return finishInit(s, s->initWithTexture(t, r));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* f) {
    auto* s = new Sprite;
    return finishInit(s, s->initWithSpriteFrame(f));
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite;
    return finishInit(s, s->initWithSpriteFrameName(name));
}

bool Sprite::init() {
    texture_ = nullptr;
    // The empty rectangle makes draw() skip the sprite, and lets a later setTexture() take the
    // whole texture.
    setTextureRect(Rect());
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* t = TextureCache::instance().addImage(file);
    if (!t || !initWithTexture(t)) return false;
    // Set after initWithTexture(), which puts the texture's own path here.
    imageName_ = file;
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture* t = TextureCache::instance().addImage(file);
    if (!t || !initWithTexture(t, rect)) return false;
    imageName_ = file;
    return true;
}

bool Sprite::initWithTexture(Texture* t) {
    if (!t) return false;
    return initWithTexture(t, Rect(0, 0, float(t->width()), float(t->height())));
}

bool Sprite::initWithTexture(Texture* t, const Rect& rect, bool rotated) {
    if (!t) return false;
    texture_ = t;
    imageName_ = t->path();
    // A plain rectangle has no trimmed border, so an offset left by an earlier frame must go
    // before the placement is computed.
    unflippedOffset_ = Vec2();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* f) {
    // setDisplayFrame() would accept a frame without a texture; creation fails on one, as it does
    // on null.
    if (!f || !f->texture()) return false;
    setDisplayFrame(f);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::instance().spriteFrameByName(name));
}

void Sprite::setTexture(Texture* t) {
    frame_ = nullptr;
    texture_ = t;
    // Only an empty rectangle grows to the full texture. A sprite already showing 64x64 keeps that
    // rectangle, now read from the new texture.
    if (t && rect_.size.width == 0 && rect_.size.height == 0)
        setTextureRect(Rect(0, 0, float(t->width()), float(t->height())));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed) {
    frame_ = nullptr;
    rect_ = rect;
    rectRotated_ = rotated;
    // The content size is the untrimmed size and comes before updateOffset(), which centres the
    // rectangle in it.
    setContentSize(untrimmed);
    updateOffset();
}

// Finds the picture's lower left corner in the content box. With content 100x80, rectangle 60x40
// and offset (5, -3) it is (25, 17); flipping x gives -5 + 20 = 15, so the side margins of 25 and
// 15 change places.
void Sprite::updateOffset() {
    Vec2 rel = unflippedOffset_;
    if (flipX_) rel.x = -rel.x;
    if (flipY_) rel.y = -rel.y;
    offsetPosition_.x = rel.x + (contentSize_.width - rect_.size.width) / 2;
    offsetPosition_.y = rel.y + (contentSize_.height - rect_.size.height) / 2;
}

void Sprite::setDisplayFrame(SpriteFrame* f) {
    if (!f) return;
    // Keeps f alive while setTextureRect() clears frame_, which may be what held it.
    Ptr<SpriteFrame> keep(f);
    unflippedOffset_ = f->offset();
    texture_ = f->texture();
    setTextureRect(f->rect(), f->isRotated(), f->originalSize());
    // Must follow setTextureRect(), which resets frame_.
    frame_ = f;
    imageName_ = f->name().empty() ? (texture_ ? texture_->path() : std::string()) : f->name();
}

bool Sprite::setDisplayFrameByName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!f) return false;
    setDisplayFrame(f);
    return true;
}

// Builds a new frame from the current state at each call, so compare with isFrameDisplayed(), not
// by pointer. The name is passed on only when it differs from the texture's path, the fallback for
// unnamed frames.
SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) return nullptr;
    SpriteFrame* f = SpriteFrame::create(texture_.get(), rect_, rectRotated_, unflippedOffset_, contentSize_);
    if (f && imageName_ != texture_->path()) f->setName(imageName_);
    return f;
}

bool Sprite::isFrameDisplayed(SpriteFrame* f) const {
    return f && f->texture() == texture_.get() && f->rect() == rect_ && f->offset() == unflippedOffset_;
}

void Sprite::setFlipX(bool f) {
    flipX_ = f;
    // The flip moves a picture that sits off centre; localQuad() mirrors the pixels themselves.
    updateOffset();
}
void Sprite::setFlipY(bool f) {
    flipY_ = f;
    updateOffset();
}

std::string Sprite::imageName() const {
    return imageName_;
}

Quad Sprite::localQuad() const {
    Quad q;
    q.texture = texture_.get();
    // Corners run from the lower left counterclockwise with y upwards, while texture coordinates
    // are pixels with y downwards, so the lower corners take the larger texture y.
    float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
    float x2 = x1 + rect_.size.width, y2 = y1 + rect_.size.height;
    q.v[0].pos = Vec2(x1, y1);
    q.v[1].pos = Vec2(x2, y1);
    q.v[2].pos = Vec2(x2, y2);
    q.v[3].pos = Vec2(x1, y2);
    if (rectRotated_) {
        // Stored a quarter turn clockwise in the sheet.
        float left = rect_.origin.x, right = rect_.origin.x + rect_.size.height;
        // The rectangle's size is that of the upright picture, so its sides swap in the sheet:
        // origin (10, 20) with size 30x50 covers x 10 to 60 and y 20 to 50.
        float top = rect_.origin.y, bottom = rect_.origin.y + rect_.size.width;
        // Moving right in the picture means moving down the sheet here, so a horizontal flip swaps
        // top and bottom.
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
        q.v[0].tex = Vec2(left, top);
        q.v[1].tex = Vec2(left, bottom);
        q.v[2].tex = Vec2(right, bottom);
        q.v[3].tex = Vec2(right, top);
        q.source = Rect(rect_.origin.x, rect_.origin.y, rect_.size.height, rect_.size.width);
    } else {
        float left = rect_.origin.x, right = rect_.origin.x + rect_.size.width;
        float top = rect_.origin.y, bottom = rect_.origin.y + rect_.size.height;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        q.v[0].tex = Vec2(left, bottom);
        q.v[1].tex = Vec2(right, bottom);
        q.v[2].tex = Vec2(right, top);
        q.v[3].tex = Vec2(left, top);
        q.source = rect_;
    }
    q.blend = blend_;
    q.linearFilter = linear_;
    return q;
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& world, const Color4B& color) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    Quad q = localQuad();
    // Only positions are transformed; texture coordinates stay in sheet pixels.
    for (auto& v : q.v)
        v.pos = world.apply(v.pos);
    q.color = color;
    queue.add(q);
}

// ---- frames and animations ------------------------------------------------------------------

SpriteFrame* SpriteFrame::create(Texture* t, const Rect& r) {
    return create(t, r, false, Vec2(), r.size);
}

SpriteFrame* SpriteFrame::create(Texture* t, const Rect& r, bool rotated, const Vec2& offset,
                                 const Size& orig) {
    if (!t) return nullptr;
    auto* f = new SpriteFrame;
    f->texture_ = t;
    f->rect_ = r;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = orig;
    return autoreleased(f);
}

Animation* Animation::create() {
    return autoreleased(new Animation);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned int loops) {
    auto* a = new Animation;
    // Null frames are dropped, so a list of three with one null gives an animation of two.
    for (auto* f : frames)
        if (f) a->frames_.emplace_back(f);
    a->setDelayPerUnit(delay);
    a->setLoops(loops);
    return autoreleased(a);
}

void Animation::addSpriteFrame(SpriteFrame* f) {
    if (f) frames_.emplace_back(f);
}

bool Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture* t = TextureCache::instance().addImage(file);
    if (!t) return false;
    // The texture was checked above, so create() does not return null here and the frame can be
    // named directly.
    SpriteFrame* f = SpriteFrame::create(t, Rect(0, 0, float(t->width()), float(t->height())));
    f->setName(file);
    addSpriteFrame(f);
    return true;
}

} // namespace eng
