// Base of every reference-counted engine object (nodes, actions, textures, frames...).
// A new object starts with one reference owned by its creator; factories hand that reference
// to the autorelease pool, which the director drains at the end of each step.
#pragma once

namespace eng {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Schedules one release for the end of the current step (the autorelease pool). Returns this.
    Ref* autorelease();
    unsigned int referenceCount() const { return refs_; }

    // Live Ref objects in the whole process (tests use it to check that a scene freed everything).
    static long liveCount();

  protected:
    Ref();
    virtual ~Ref();

  private:
    unsigned int refs_ = 1;
};

// autorelease() returning the derived type, for factories: `return autoreleased(new Sprite)`.
template <class T> T* autoreleased(T* obj) {
    if (obj) obj->autorelease();
    return obj;
}

} // namespace eng
