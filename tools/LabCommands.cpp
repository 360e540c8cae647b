/*
 * Builds the table that joins each command name to its usage text, its summary and the function
 * that runs it. The usage texts and run functions come from the tools' own headers, so a command's
 * arguments can change without touching the table.
 */
#include "tools/LabCommands.h"

#include "tools/LabCheck.h"
#include "tools/LabMeasure.h"
#include "tools/LabPlay.h"
#include "tools/LabRender.h"
#include "tools/LabReport.h"
#include "tools/LabSolve.h"

namespace noctelle {

const std::vector<LabCommand>& labCommands() {
    // A local static is built once, on the first call, and callers share it by reference. The
    // values follow the field order of LabCommand.
    static const std::vector<LabCommand> kLabCommands = {
        {"check", kLabCheckUsage, "check the content pack: every file the game reads and every name in it",
         runLabCheck},
        {"play", kLabPlayUsage, "play a level headless with given shots and print its outcome as JSON",
         runLabPlay},
        {"solve", kLabSolveUsage,
         "search each level's aims: winnable, fewest apples, stars, best score, a winning sequence",
         runLabSolve},
        {"render", kLabRenderUsage,
         "draw the whole level as the player sees it, with the flight path of each shot", runLabRender},
        {"measure", kLabMeasureUsage,
         "measure each level: throws back onto the owl, 30 s untouched, aim tolerance of its sequence",
         runLabMeasure},
        {"report", kLabReportUsage,
         "write one HTML page of every world and level: pictures, solver summary, heatmap, check problems",
         runLabReport},
    };
    return kLabCommands;
}

} // namespace noctelle
