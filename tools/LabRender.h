// `noctelle-lab render`: the whole level as the player sees it when the first apple waits (all of
// a wide or tall level, not only the first screen), drawn by the game's own software renderer,
// with the flight path of each given shot drawn over it. Used by designers and by `report`.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/LabPlay.h"

namespace noctelle {

extern const char* const kLabRenderUsage;

struct LabRenderOptions {
    LabPlayOptions play; // level, shots, throwers, assets, seed
    std::string output;  // PNG file
    bool help = false;
};

// Reads the arguments after `render`. False, with the reason in `error`, on a bad argument.
bool parseLabRenderArgs(const std::vector<std::string>& args, LabRenderOptions& out, std::string& error);

// Plays o.play in `game` and writes the picture to o.output: 0 written, 1 the level could not be
// played or the file written, 2 a bad --thrower. `outcome` gets how the shots ended.
int renderLevel(LabGame& game, const LabRenderOptions& o, LabOutcome& outcome, std::ostream& err);

// Runs the command: 0 written, 1 not, 2 on a bad argument.
int runLabRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace noctelle
