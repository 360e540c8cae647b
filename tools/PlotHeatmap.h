// The heatmap of a level's first shot: every angle and power of the solver's fine grid coloured by
// what that one shot did (won, how many nuisances it destroyed, nothing), with axes, a legend and
// the first shot of the chosen sequence marked. Written by `solve --plot` and `report`.
#pragma once
#include <string>

namespace noctelle {

struct LabLevelSolution;

// Draws `s.map` into a PNG at `pngPath`, its text in the font of `fontFile`. False, with the
// reason in `error`, when the level has no map or the file cannot be written.
bool plotShotMap(const LabLevelSolution& s, const std::string& fontFile, const std::string& pngPath,
                 std::string& error);

} // namespace noctelle
