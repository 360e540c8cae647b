// The solver's worker processes: each one starts the game once (LabGame) and plays the runs it is
// sent, one at a time, over a pipe, answering with a short summary of each. A worker that dies
// (a shot that aborts the physics) is replaced and its run comes back as failed. Used by
// `noctelle-lab solve` and `report`; the process that owns the pool never starts the game itself.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "tools/LabPlay.h"
#include "tools/LabProbe.h"

namespace noctelle {

// What a run plays for.
enum class LabRunKind {
    Play,      // the shots, until the next apple waits or the level ends
    OwlProbe,  // the shots, until 1 s after the last one's release: did an apple come back?
    Stillness, // no shot at all, 30 s: how much of the level moves by itself
    Outcome,   // the shots, then up to 15 s for the level to end, as a player would wait
};

// One play of a level: thrower settings, then shots; it stops when the next apple waits.
struct LabRun {
    std::string level;
    std::vector<LabThrower> throwers;
    std::vector<LabShot> shots;
    bool facts = false; // also report the level's facts (LabRunResult::facts)
    LabRunKind kind = LabRunKind::Play;
};

// The notches an editable thrower can be set to, as `--thrower` takes them.
struct LabThrowerNotches {
    int index = -1;
    std::vector<float> angles; // body angles, degrees counter-clockwise; one entry when fixed
    std::vector<float> powers; // one entry when fixed
};

// What the solver needs to know of a level before it aims.
struct LabLevelFacts {
    int projectileCount = 0;
    int starThresholds[3] = {0, 0, 0}; // most apples for 1, 2, 3 stars
    int nuisances = 0;
    bool throwsRight = true;
    std::vector<LabThrowerNotches> throwers; // editable ones only
};

struct LabRunResult {
    int code = 1; // as LabGame::play; 3 when the worker died on it
    std::string error;
    bool won = false, ended = false, appleWaits = false, endless = false;
    int stars = 0, score = 0, shotsUsed = 0, shotsFired = 0, nuisancesLeft = 0;
    uint64_t frames = 0;
    uint64_t stateHash = 0; // of every body's position and angle, bit for bit
    // What the shots changed, apples left aside: a hash of the other elements' places (to the
    // centimetre) and flags, how many of them moved, turned or were switched, and the damage
    // the live nuisances took (each as a share of what destroys it).
    uint64_t worldHash = 0;
    int changed = 0;
    float damage = 0.f;
    double seconds = 0; // wall time the worker spent on it
    std::vector<int> destroyed;
    std::vector<int> caught; // accessories (throwers, warps) that caught an apple, by index
    LabLevelFacts facts;     // only when asked for
    int owlReturns = 0;      // apples that came back onto the owl
    LabStillness stillness;  // of a Stillness run
};

// Seconds a level is left alone in a Stillness run, and how long an OwlProbe run watches an
// apple after its release.
constexpr float kLabStillSeconds = 30.f;
constexpr float kLabOwlProbeSeconds = 1.f;
constexpr float kLabOutcomeSeconds = 15.f;

// The facts of the level on stage, read the way the lab's --thrower applies them.
LabLevelFacts readLevelFacts(GameScene& level);
// FNV-1a over the bits of every body's state: place, angle and velocities.
uint64_t hashBodies(const std::vector<LabBody>& bodies);
// Fills worldHash, changed and damage of `r` from the bodies at the start and at the end.
void measureChange(const std::vector<LabBody>& start, const std::vector<LabBody>& end, LabRunResult& r);

// Text forms of runs and results for the pipe (one line each, no line end); the parsers return
// false on anything they cannot read.
std::string encodeRun(uint64_t id, const LabRun& run);
bool decodeRun(const std::string& line, uint64_t& id, LabRun& run);
std::string encodeRunResult(uint64_t id, const LabRunResult& r);
bool decodeRunResult(const std::string& line, uint64_t& id, LabRunResult& r);

class LabSolvePool {
  public:
    LabSolvePool() = default;
    ~LabSolvePool(); // ends and waits for every worker
    LabSolvePool(const LabSolvePool&) = delete;
    LabSolvePool& operator=(const LabSolvePool&) = delete;

    // Forks `workers` processes playing with the assets of `assets` ("" = found like the game).
    bool start(int workers, const std::string& assets, std::string& error);
    // Queues a run; its result comes back from collect() with the same id.
    void submit(uint64_t id, const LabRun& run);
    // Waits until at least one run has finished and appends what has; false when nothing is
    // queued nor running.
    bool collect(std::vector<std::pair<uint64_t, LabRunResult>>& done);
    size_t outstanding() const { return queue_.size() + running_; }
    int workers() const { return static_cast<int>(workers_.size()); }

  private:
    struct Worker {
        int pid = -1;
        int toWorker = -1, fromWorker = -1;
        std::string inbox;                            // bytes read, not yet a whole line
        std::deque<std::pair<uint64_t, LabRun>> busy; // sent, not answered, in order
    };
    bool spawn(Worker& w);
    void stop(Worker& w);
    void feed(Worker& w);

    std::string assets_;
    std::vector<Worker> workers_;
    std::deque<std::pair<uint64_t, LabRun>> queue_;
    size_t running_ = 0;
};

// The worker's side: plays every run read from `in`, answers on `out`, until `in` closes.
int runLabSolveWorker(int in, int out, const std::string& assets);

} // namespace noctelle
