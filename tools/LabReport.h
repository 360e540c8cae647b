// `noctelle-lab report`: one static HTML page over the whole pack, world by world and level by
// level: a picture of each level with the flight paths of the sequence the solver found, the
// solver's summary, the first-shot heatmap and the problems `check` finds, so that a designer
// sees at a glance which levels work. Used by designers and the level pack's tuning.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace noctelle {

struct LabLevelSolution;
struct LabLevelMeasure;

extern const char* const kLabReportUsage;

struct LabReportOptions {
    std::string assets; // "" = found like the game finds them
    std::string output; // folder of index.html and its pictures
    int jobs = 0;       // solver workers; 0 = one per core
    bool help = false;
};

// Reads the arguments after `report`. False, with the reason in `error`, on a bad argument.
bool parseLabReportArgs(const std::vector<std::string>& args, LabReportOptions& out, std::string& error);

// What the page shows of one level, gathered before it is written.
struct LabReportLevel {
    std::string world;     // world file
    std::string worldName; // its name as the player reads it
    const LabLevelSolution* solution = nullptr;
    std::string preview;               // picture file, relative to the page; "" when none could be drawn
    std::string heatmap;               // the same for the heatmap
    std::vector<std::string> problems; // of `check`, about this level's own file
    const LabLevelMeasure* measure = nullptr; // of `measure`, none when not taken
};

// The page itself; `packProblems` are the problems that belong to no single level.
std::string labReportHtml(const std::vector<LabReportLevel>& levels,
                          const std::vector<std::string>& packProblems, double seconds);

// Runs the command: 0 written, 1 not, 2 on a bad argument.
int runLabReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace noctelle
