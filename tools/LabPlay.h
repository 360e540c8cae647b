// `noctelle-lab play`: plays one level headless, in normal play, in a throw-away data folder,
// firing the given shots through the same touches a player makes (a drag from the waiting apple)
// and printing the outcome as one JSON object. Used by designers and the end-to-end tests.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace noctelle {

extern const char* const kLabPlayUsage;

struct LabShot {
    float angleDegrees = 0.f; // counter-clockwise from the right
    float power = 1.f;        // 1 (weakest) to 5 (strongest)
};

struct LabThrower {
    int index = -1;           // element index in the level
    float angleDegrees = 0.f; // body angle, counter-clockwise; 0 = as drawn
    float power = 0.f;
};

struct LabPlayOptions {
    std::string level; // a level file name of the assets, or a path to a level file
    std::vector<LabShot> shots;
    std::vector<LabThrower> throwers;
    std::string assets; // "" = found like the game finds them
    bool hasSeed = false;
    uint32_t seed = 0;
    float maxSeconds = 120.f; // of game time
    bool help = false;
};

// Reads the arguments after `play`. False, with the reason in `error`, on a bad argument.
bool parseLabPlayArgs(const std::vector<std::string>& args, LabPlayOptions& out, std::string& error);

// The distance of a drag from the apple that throws with `power` (1 to 5): just outside the dead
// zone for 1, the longest useful drag for 5.
float labDragLength(float power);

// Runs the command: 0 when the level was played (won or not), 1 when it could not be played,
// 2 on a bad argument.
int runLabPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace noctelle
