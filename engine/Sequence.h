// Runs actions one after the other. Time left over when one ends goes to the next, so the
// sequence ends on the step where the sum of the durations is reached; zero-time actions in the
// middle run on the same step as the end of the one before.
#pragma once
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Ptr.h"

namespace eng {

class Sequence : public ActionInterval {
  public:
    // Null entries are skipped.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float) override {}
    size_t size() const { return actions_.size(); }

  protected:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<Ptr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

} // namespace eng
