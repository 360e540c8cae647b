// Coarse looks of a frame, to tell which screen a window shows without a script driver: the
// mean colour of each cell of a 16 x 9 grid, from a window of an X display or from a picture
// file, and how far apart two such grids are. Used by the window memory figure to check that
// the window really reached the main menu.
#pragma once
#include <array>
#include <string>

namespace noctelle {
namespace bench {

struct ColourGrid {
    static constexpr int kColumns = 16, kRows = 9;
    std::array<float, kColumns * kRows * 3> rgb{}; // 0..255 per channel
    bool valid = false;
};

// The largest window shown on `display` (":N"), as it is now; invalid when there is none.
ColourGrid gridOfLargestWindow(const std::string& display);
// A picture file (a screenshot); invalid when it cannot be read.
ColourGrid gridOfPicture(const std::string& path);
// Mean absolute difference per channel and cell (0..255); -1 when either is invalid.
float gridDistance(const ColourGrid& a, const ColourGrid& b);

} // namespace bench
} // namespace noctelle
