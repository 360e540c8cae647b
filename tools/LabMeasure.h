// `noctelle-lab measure`: what a player feels of each level, measured by playing it in worker
// processes: how many throws of the aiming grid come straight back onto the owl, how still the
// level stays for 30 s untouched (the worst element named), and how much each shot of the
// recorded winning sequence may miss its aim and still win. Each figure is held against a goal;
// `report` shows them per level and the level pack test holds them on the shipped pack.
#pragma once
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "tools/LabPlay.h"
#include "tools/LabProbe.h"

namespace noctelle {

extern const char* const kLabMeasureUsage;

// The goals the shipped levels keep.
constexpr float kOwlReturnsGoal = 0.01f;  // share of the aiming grid that may come back
constexpr float kStillMoveGoal = 5.f;     // pixels
constexpr float kStillTurnGoal = 0.1f;    // radians
constexpr float kStillOverlapGoal = 3.f;  // pixels two elements may go into each other
constexpr float kAimToleranceGoal = 0.4f; // share of the aim grid around the last shot that wins

// A recorded winning sequence: thrower settings and shots, as `play` takes them.
struct LabSequence {
    std::vector<LabThrower> throwers;
    std::vector<LabShot> shots;
};

struct LabLevelMeasure {
    std::string level;
    bool playable = true;
    std::string error; // why not
    // The owl: throws of the aiming grid (angle 5..70 degrees by 1, power 1.5..5 by 0.5) and how
    // many came back onto her within a second; the first few of those; and the apples of the
    // recorded sequence that came back.
    int owlThrows = 0, owlReturns = 0;
    std::vector<LabShot> owlReturnShots;
    int sequenceReturns = 0;
    // 30 s untouched.
    bool stillMeasured = false;
    LabStillness still;
    // The recorded sequence, whether it wins as it is, and per shot the share of the 5 x 5 aim
    // grid around it (angle -2..+2 degrees, power -0.2..+0.2, the other shots exact) that still
    // wins; -1 where that shot was not measured.
    bool hasSequence = false;
    LabSequence sequence;
    bool sequenceWins = false;
    std::vector<float> tolerance;

    bool owlGoal() const;
    bool stillGoal() const;
    bool aimGoal() const;
    bool allGoals() const { return owlGoal() && stillGoal() && aimGoal(); }
};

struct LabMeasureOptions {
    std::vector<std::string> levels;
    bool all = false;      // the tutorial levels, then every level of the worlds list
    std::string assets;    // "" = found like the game finds them
    std::string solutions; // "" = assets-src/levels/solutions.txt beside the assets, when there
    int jobs = 0;          // worker processes; 0 = one per core
    bool owl = true, still = true, aim = true;
    bool aimLastShotOnly = false;
    bool json = false;
    bool help = false;
};

bool parseLabMeasureArgs(const std::vector<std::string>& args, LabMeasureOptions& out, std::string& error);

// Reads a solutions file (lines "LEVEL --thrower ... --shot ...", # comments): level -> sequence.
// Lines that do not read are named in `problems`.
std::map<std::string, LabSequence> readLabSequences(const std::string& file,
                                                    std::vector<std::string>& problems);

// Which measures to take.
struct LabMeasureWhat {
    bool owl = true, still = true, aim = true;
    bool aimLastShotOnly = false;
};

// Measures `levels` over `jobs` worker processes, in the order given; the aim measure for the
// levels that `sequences` holds. False when no worker could start.
bool measureLevels(const std::vector<std::string>& levels,
                   const std::map<std::string, LabSequence>& sequences, const std::string& assetsDir,
                   int jobs, const LabMeasureWhat& what, std::vector<LabLevelMeasure>& out,
                   std::ostream& err);

// One level's figures as a JSON object (no line end), and as one line of text with a "MISSED"
// mark per goal that does not hold.
std::string labMeasureJson(const LabLevelMeasure& m);
std::string labMeasureLine(const LabLevelMeasure& m);

// The solutions file that sits beside an assets folder, "" when none.
std::string labDefaultSolutions(const std::string& assetsDir);

int runLabMeasure(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace noctelle
