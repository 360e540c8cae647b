// The first-shot heatmap: wins are drawn where their angle and power are (angle to the right,
// power upwards), the other outcomes in their own colours, the chosen shot ringed; a level
// without a map writes nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/LabSolve.h"
#include "tools/PlotHeatmap.h"

namespace noctelle {
namespace {

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

TEST(PlotHeatmap, CellsSitAtTheirAngleAndPowerWithTheChosenShotRinged) {
    LabLevelSolution s;
    s.level = "grid.xml";
    s.playable = s.winnable = true;
    s.apples = 3;
    s.fewestApples = 1;
    s.stars = 3;
    s.nuisances = 2;
    s.shots = {{60.f, 4.f}};
    LabShotMap& m = s.map;
    for (int a = 0; a <= 90; a += 2)
        m.angles.push_back(static_cast<float>(a));
    for (int p = 0; p <= 16; ++p)
        m.powers.push_back(1.f + 0.25f * p);
    m.nuisances = 2;
    // Wins for steep strong shots, one nuisance for steep weak ones, nothing for flat ones.
    for (float a : m.angles)
        for (float p : m.powers) {
            LabShotMap::Cell c;
            c.played = true;
            c.won = a >= 45.f && p >= 3.f;
            c.destroyed = a >= 45.f ? (c.won ? 2 : 1) : 0;
            m.cells.push_back(c);
        }
    const std::string file = ::testing::TempDir() + "/plot-heatmap.png";
    std::string error;
    ASSERT_TRUE(plotShotMap(s, "", file, error)) << error;

    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    auto colourBox = [&](Uint8 r, Uint8 g, Uint8 b) {
        Box box;
        // The legend sits in the last 270 pixels of the width; only the grid is looked at.
        for (int y = 0; y < pic->h; ++y)
            for (int x = 0; x < pic->w - 270; ++x) {
                const Uint8* p = static_cast<const Uint8*>(pic->pixels) + y * pic->pitch + x * 4;
                if (p[0] == r && p[1] == g && p[2] == b) box.add(x, y);
            }
        return box;
    };
    const Box won = colourBox(70, 210, 110), one = colourBox(255, 205, 70), none = colourBox(52, 58, 84);
    // The ring of the chosen shot (60 degrees, power 4) is the only light ink among the cells.
    const Box ring = colourBox(235, 235, 240);
    const Box ringInWins = [&] {
        Box b;
        for (int y = won.y0; y <= won.y1; ++y)
            for (int x = won.x0; x <= won.x1; ++x) {
                const Uint8* p = static_cast<const Uint8*>(pic->pixels) + y * pic->pitch + x * 4;
                if (p[0] == 235 && p[1] == 235 && p[2] == 240) b.add(x, y);
            }
        return b;
    }();
    SDL_FreeSurface(pic);
    ASSERT_GE(ring.x1, 0);
    ASSERT_GE(ringInWins.x1, 0);
    EXPECT_LE(ringInWins.x1 - ringInWins.x0, 24) << "one small ring";
    const float ringX = (ringInWins.x0 + ringInWins.x1) / 2.f, ringY = (ringInWins.y0 + ringInWins.y1) / 2.f;
    EXPECT_NEAR(ringX, won.x0 + (won.x1 - won.x0) * (60.f - 45.f) / 45.f, 12);
    EXPECT_NEAR(ringY, won.y1 - (won.y1 - won.y0) * (4.f - 3.f) / 2.f, 12);
    ASSERT_GE(won.x1, 0);
    ASSERT_GE(one.x1, 0);
    ASSERT_GE(none.x1, 0);
    // Flat shots on the left, steep ones on the right; strong ones above weak ones.
    EXPECT_LT(none.x1, won.x0);
    EXPECT_NEAR(won.x0, one.x0, 2);
    EXPECT_LT(won.y1, one.y0);
    EXPECT_NEAR(won.x1, one.x1, 2);
    // The grid's middle column is 45 degrees: the wins start about half-way across.
    EXPECT_NEAR(won.x0 - none.x0, (won.x1 - none.x0) / 2, 20);
}

TEST(PlotHeatmap, ALevelWithoutAMapWritesNothing) {
    LabLevelSolution s;
    s.level = "unplayed.xml";
    const std::string file = ::testing::TempDir() + "/plot-heatmap-none.png";
    std::remove(file.c_str());
    std::string error;
    EXPECT_FALSE(plotShotMap(s, "", file, error));
    EXPECT_NE(error.find("unplayed.xml"), std::string::npos);
    FILE* f = std::fopen(file.c_str(), "rb");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
}

} // namespace
} // namespace noctelle
