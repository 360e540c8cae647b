// Runs actions side by side on the same node; it ends when the longest one ends.
#pragma once
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Ptr.h"

namespace eng {

class Spawn : public ActionInterval {
  public:
    // Null entries are skipped.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float) override {}

  protected:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<Ptr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

} // namespace eng
