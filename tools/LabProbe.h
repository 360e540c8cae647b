// What the lab watches while a level plays, beyond its outcome: apples that came back onto the
// owl (each one costs the player 500 points and the apple), and how still a level stays while
// nobody touches it (the largest move and turn of any element, the deepest overlap of two
// elements, nuisances knocked into a hit animation). Used by the solver's workers for the runs
// of `noctelle-lab measure`.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/LabPlay.h"

namespace noctelle {

// How far a level moved by itself, each worst case with the element it happened to (its shape
// name and index, "" when none).
struct LabStillness {
    float move = 0.f; // pixels: the farthest any element got from where it started
    std::string moveElement;
    float turn = 0.f; // radians: the most any element turned
    std::string turnElement;
    float overlap = 0.f; // pixels: the deepest two elements went into each other after settling
    std::string overlapElements;
    int hits = 0; // nuisances that played a hit animation
    std::string hitElement;
};

class LabProbe : public LabWatcher {
  public:
    void levelOpened(GameScene& level) override;
    void frameStepped(GameScene& level) override;

    int owlReturns() const { return static_cast<int>(returned_.size()); }
    const LabStillness& stillness() const { return still_; }

  private:
    struct Place {
        float x, y, angle;
    };
    std::map<int, Place> start_;
    std::set<int> returned_; // apples flagged to go back to the owl
    std::set<int> hit_;      // nuisances
    LabStillness still_;
    int frames_ = 0;
};

// "grenouille 12": an element's shape name and its index in the level.
std::string labElementName(GameScene& level, int index);

} // namespace noctelle
