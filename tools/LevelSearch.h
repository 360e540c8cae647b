// The solver's search of one level: a beam search over the aims, apple by apple, written as a
// state machine that hands out batches of runs and decides from their results. It plays
// nothing itself: `solveLevels` feeds it from the worker processes, its tests from made-up
// results.
#pragma once
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/LabSolve.h"
#include "tools/LabSolvePool.h"

namespace noctelle {

class LevelSearch {
  public:
    // States kept after each apple for the next one.
    static constexpr size_t kBeam = 5;

    // One sequence of shots from one thrower setup (an index into the setups the level allows),
    // and what it came to.
    struct Try {
        size_t setup = 0;
        std::vector<LabShot> shots;
        LabRunResult r;
    };
    // The angles an apple can be thrown at, in degrees.
    struct Side {
        float lo, hi;
    };

    // `pan` gives every shot it tries its camera drag (LabShot::panX, panY).
    explicit LevelSearch(const std::string& level, const LabShot& pan = LabShot()) : pan_(pan) {
        s_.level = level;
    }

    // The first batch: one run that reads the level's facts.
    std::vector<LabRun> start();
    // Takes the results of the whole last batch, in its order, and returns the next batch;
    // empty once finished.
    std::vector<LabRun> next(const std::vector<LabRunResult>& results);

    bool finished() const { return phase_ == Phase::Finished; }
    // What the search found so far; the answer once finished.
    LabLevelSolution& solution() { return s_; }

  private:
    enum class Phase { Facts, Grid, Vary, Refine, Finished };

    std::vector<LabRun> finish();
    LabRun runOf(const Try& t) const;
    std::vector<LabRun> ask(std::vector<Try> tries, Phase phase);
    std::vector<Try> extend(const Try& parent, const std::vector<LabShot>& shots) const;
    std::vector<LabRun> afterFacts(std::vector<Try>& done);
    std::vector<LabRun> startDepthOne();
    float angleStep() const;
    float powerStep() const;
    std::vector<LabRun> gridOfParent();
    bool usedThrower(const Try& t) const;
    bool absorb(std::vector<Try>& done);
    std::vector<LabRun> afterGrid(std::vector<Try>& done);
    std::vector<LabRun> afterVary(std::vector<Try>& done);
    std::vector<LabRun> refine();
    std::vector<LabRun> afterRefine(std::vector<Try>& done);

    LabLevelSolution s_;
    Phase phase_ = Phase::Facts;
    LabLevelFacts facts_;
    Side side_{0.f, 90.f};
    std::vector<std::vector<LabThrower>> setups_{{}};
    std::vector<Try> pending_, parents_, pool_, tried_;
    std::set<int> editable_; // indexes of the editable throwers
    size_t parent_ = 0;
    int depth_ = 1;
    std::unique_ptr<Try> win_;
    Try best_;
    LabShot pan_;
};

} // namespace noctelle
