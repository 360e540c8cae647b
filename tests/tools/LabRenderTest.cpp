// noctelle-lab render, run as the built program: the picture covers the whole of a wide and tall
// level, each shot's flight path is drawn over it in its own colour where the apple flew, a
// missing level or a bad argument writes nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string playAssets() {
    return std::string(NOCTELLE_FIXTURES) + "/game/play";
}

int render(const std::string& args) {
    const std::string cmd = std::string(NOCTELLE_BIN_DIR) + "/noctelle-lab render " + args + " --assets '" +
                            playAssets() + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& file) {
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (raw) s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        if (raw) SDL_FreeSurface(raw);
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    // Pixels, origin top-left, as R, G, B.
    const Uint8* at(int x, int y) const {
        return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    }
    // Pixels of exactly this colour in the picture.
    int count(Uint8 r, Uint8 g, Uint8 b) const {
        int n = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Uint8* p = at(x, y);
                n += p[0] == r && p[1] == g && p[2] == b;
            }
        return n;
    }
};

TEST(LabRender, WholeWideLevelWithEachShotsPathInItsColour) {
    // A folder of its own: other runs of the suite on the same machine use the same names.
    char tmpl[] = "/tmp/noctelle-render-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string bare = dir + "/lab-render-bare.png", shots = dir + "/lab-render-shots.png";
    std::remove(bare.c_str());
    std::remove(shots.c_str());
    ASSERT_EQ(render("wide.xml -o '" + bare + "'"), 0);
    ASSERT_EQ(render("wide.xml -o '" + shots + "' --shot 0,1 --shot 20,5"), 0);
    const Picture a(bare), b(shots);
    ASSERT_TRUE(a.s && b.s) << IMG_GetError();
    // 2048 x 1280 of level beside the 112 of the HUD strip.
    EXPECT_EQ(a.s->w, 112 + 2048);
    EXPECT_EQ(a.s->h, 1280);
    EXPECT_EQ(b.s->w, a.s->w);
    // The first shot (a short drop) is drawn white, the second yellow; neither is in the
    // bare picture.
    EXPECT_GT(b.count(255, 255, 255) - a.count(255, 255, 255), 200);
    EXPECT_GT(b.count(255, 220, 60) - a.count(255, 220, 60), 200);
    EXPECT_EQ(b.count(90, 220, 255) - a.count(90, 220, 255), 0) << "no third shot, no third colour";
    // Outside the paths the picture is the same level.
    int same = 0;
    for (int y = 0; y < a.s->h; y += 7)
        for (int x = 0; x < a.s->w; x += 7)
            same += std::memcmp(a.at(x, y), b.at(x, y), 3) == 0;
    EXPECT_GT(same, (a.s->w / 7) * (a.s->h / 7) * 9 / 10);
    std::filesystem::remove_all(dir);
}

TEST(LabRender, NothingIsWrittenForAMissingLevelOrABadArgument) {
    char tmpl[] = "/tmp/noctelle-render-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string out = std::string(tmpl) + "/lab-render-none.png";
    std::remove(out.c_str());
    EXPECT_EQ(render("missing.xml -o '" + out + "'"), 1);
    EXPECT_EQ(render("win.xml"), 2); // no -o
    EXPECT_EQ(render("win.xml -o '" + out + "' --shot 20"), 2);
    EXPECT_EQ(render("win.xml -o"), 2);
    FILE* f = std::fopen(out.c_str(), "rb");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    std::filesystem::remove_all(tmpl);
}

} // namespace
