// The pool that holds the pending releases of autoreleased objects. Director::step drains it
// after the actions have run, so an object nobody retained lives until the end of the step.
#pragma once
#include <vector>

namespace eng {

class Ref;

class AutoreleasePool {
  public:
    static AutoreleasePool& instance();

    void add(Ref* obj);
    // Releases everything added so far, including objects autoreleased by the destructors it runs.
    void drain();
    size_t pendingCount() const { return objects_.size(); }
    bool contains(const Ref* obj) const;

  private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

} // namespace eng
