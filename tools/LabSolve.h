// `noctelle-lab solve`: a beam search over the aims of a level (angle over the throwing side,
// power 1 to 5) apple by apple, every try played like `play` in worker processes: winnable, how
// few apples, the stars and best score reached, one winning sequence. Used by designers, by
// `report` and by the level pack's tuning.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/LabPlay.h"

namespace noctelle {

extern const char* const kLabSolveUsage;

struct LabSolveOptions {
    std::vector<std::string> levels;
    bool all = false;   // every level of every world of the worlds list
    std::string assets; // "" = found like the game finds them
    int jobs = 0;       // worker processes; 0 = one per core
    bool json = false;
    std::string plotDir;          // "" = no heatmaps
    float panX = 0.f, panY = 0.f; // a camera drag before every shot tried (see LabShot)
    bool help = false;
};

// The first shot's outcome over the aiming grid, the way the heatmap shows it.
struct LabShotMap {
    struct Cell {
        bool played = false; // false: the run failed
        bool won = false;
        int destroyed = 0; // nuisances
    };
    std::vector<float> angles; // degrees, increasing
    std::vector<float> powers; // increasing
    std::vector<Cell> cells;   // cells[a * powers.size() + p]
    int nuisances = 0;
    const Cell& at(size_t a, size_t p) const { return cells[a * powers.size() + p]; }
};

struct LabLevelSolution {
    std::string level;
    std::string world; // the world file that lists it, "" when none does
    bool playable = false;
    std::string error; // why not
    bool winnable = false;
    int apples = 0;       // the level's apples
    int fewestApples = 0; // of the winning sequence found; 0 when none
    int stars = 0;
    int bestScore = 0;
    int starThresholds[3] = {0, 0, 0};
    int nuisances = 0;
    int mostDestroyed = 0; // nuisances destroyed by the best sequence found
    bool throwsRight = true;
    std::vector<LabShot> shots;       // the winning sequence, else the best one found
    std::vector<LabThrower> throwers; // the thrower settings it needs
    // A sequence that destroyed every nuisance but after which the level never ended (a fault
    // of the level or the game worth a look); empty when none was met.
    std::vector<LabShot> endlessShots;
    std::vector<LabThrower> endlessThrowers;
    double seconds = 0;  // worker time spent on the level
    int plays = 0;       // runs played
    uint64_t frames = 0; // frames they simulated
    LabShotMap map;
    bool threeStarsReached() const { return winnable && stars >= 3; }
};

// Reads the arguments after `solve`. False, with the reason in `error`, on a bad argument.
bool parseLabSolveArgs(const std::vector<std::string>& args, LabSolveOptions& out, std::string& error);

// The assets folder `assets` names, or the one the game would find; "" when none.
std::string labAssetsFolder(const std::string& assets);
// The same, saying on `err` why there is none (the commands then exit with code 2).
std::string labAssetsFolderOrSay(const std::string& assets, std::ostream& err);

// Every level of every world of the worlds list under `assetsDir`, in play order, with the
// world file of each.
std::vector<std::pair<std::string, std::string>> labListedLevels(const std::string& assetsDir);

// Solves `levels` over `jobs` worker processes (0: one per core), in the order given; a progress
// bar goes to `err` when it is a terminal and `progress` is set. False when no worker could start.
// `pan` gives every shot tried its camera drag (LabShot::panX, panY).
bool solveLevels(const std::vector<std::string>& levels, const std::string& assetsDir, int jobs,
                 std::vector<LabLevelSolution>& out, std::ostream& err, bool progress,
                 const LabShot& pan = LabShot());

// One level's result as a JSON object (no line end).
std::string labSolutionJson(const LabLevelSolution& s);

// Runs the command: 0 when every level could be played, 1 when one could not, 2 on a bad
// argument.
int runLabSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace noctelle
