// Calls back game code, at once: a plain function, one that receives the node, or one that
// receives the node and a user-data pointer (not owned) or a reference-counted object (retained
// until the action dies). The callback may stop actions, remove the node or change scenes.
#pragma once
#include <functional>

#include "engine/Action.h"
#include "engine/Ptr.h"

namespace eng {

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    static CallFunc* createWithNode(std::function<void(Node*)> fn);
    static CallFunc* createWithNodeAndData(std::function<void(Node*, void*)> fn, void* data);
    static CallFunc* createWithNodeAndObject(std::function<void(Node*, Ref*)> fn, Ref* object);
    void perform() override;

  protected:
    CallFunc() = default;
    std::function<void()> fn0_;
    std::function<void(Node*)> fn1_;
    std::function<void(Node*, void*)> fn2_;
    std::function<void(Node*, Ref*)> fn3_;
    void* data_ = nullptr;
    Ptr<Ref> object_;
};

} // namespace eng
