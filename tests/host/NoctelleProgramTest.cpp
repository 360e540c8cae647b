// The built program end to end: options, a headless script with a screenshot, exit codes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class NoctelleProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = std::string(NOCTELLE_BIN_DIR) + "/noctelle";
        if (!std::ifstream(bin)) GTEST_SKIP() << "the noctelle program is not built";
        char tmpl[] = "/tmp/noctelle-program-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        if (!dir.empty() && std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }
    // Runs the program with `args` (and `input` on standard input); returns its exit code.
    int run(const std::string& args, const std::string& input = "") {
        std::ofstream(dir + "/in.txt") << input;
        std::string cmd = "'" + bin + "' " + args + " < '" + dir + "/in.txt' > '" + dir + "/out.txt' 2> '" +
                          dir + "/err.txt'";
        int status = std::system(cmd.c_str());
        out = slurp(dir + "/out.txt");
        err = slurp(dir + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string script(const std::string& text) {
        std::string path = dir + "/script.txt";
        std::ofstream(path) << text;
        return path;
    }
    static std::string slurp(const std::string& path) {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string headless() const {
        return "--headless --data '" + dir + "/data' --assets '" NOCTELLE_SOURCE_ASSETS "'";
    }

    std::string bin, dir, out, err;
};

// A level opened on the first frame, before the boot screen has read the world catalogue, is
// still played in its world: a win unlocks the next level of that world.
TEST_F(NoctelleProgram, LevelOpenedBeforeTheBootReadsTheCatalogueIsPlayedInItsWorld) {
    ASSERT_EQ(run(headless() + " --script -", "open-level M01_02.xml\nframes 30\nstate\nsettings\n"), 0)
        << err;
    std::istringstream lines(out);
    std::string state, settings;
    std::getline(lines, state);
    std::getline(lines, settings);
    EXPECT_NE(state.find("\"scene\":\"GameScene\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"WorldXML\":\"World_01.xml\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"LevelXML\":\"M01_02.xml\""), std::string::npos) << state;
    // The first run's progress was written: the first level of the first world is open.
    EXPECT_NE(settings.find("\"M01_01.xml_levelStatus\":"), std::string::npos) << settings;
}

TEST_F(NoctelleProgram, HeadlessScriptWritesAScreenshotOfTheRunningScene) {
    std::string png = dir + "/shot.png";
    ASSERT_EQ(run(headless() + " --script '" + script("frames 10\nscreenshot " + png + "\nstate\n") + "'"), 0)
        << err;
    EXPECT_EQ(out.rfind("{\"frame\":10,", 0), 0u) << out;
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 1136);
    EXPECT_EQ(s->h, 640);
    // The boot screen is a picture, not a black frame.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    long sum = 0;
    for (int y = 0; y < rgba->h; y += 16)
        for (int x = 0; x < rgba->w; x += 16) {
            const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            sum += p[0] + p[1] + p[2];
        }
    EXPECT_GT(sum, 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

TEST_F(NoctelleProgram, ReadsTheScriptFromStandardInput) {
    ASSERT_EQ(run(headless() + " --script -", "frames 2\nstate\n"), 0) << err;
    EXPECT_EQ(out.rfind("{\"frame\":2,", 0), 0u) << out;
    ASSERT_EQ(run(headless(), "state\nquit\nframes 5\nstate\n"), 0) << err;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one answer, then quit: " << out;
}

TEST_F(NoctelleProgram, BadOptionsAndBadLinesExitWithTwo) {
    EXPECT_EQ(run("--bogus"), 2);
    EXPECT_NE(err.find("unknown option '--bogus'"), std::string::npos) << err;
    EXPECT_EQ(run("--lang de --headless"), 2);
    EXPECT_EQ(run(headless() + " --script '" + dir + "/missing.txt'"), 2);
    EXPECT_NE(err.find("cannot read script"), std::string::npos) << err;
    std::string path = script("frames 1\nwarp 3\nstate\n");
    EXPECT_EQ(run(headless() + " --script '" + path + "'"), 2);
    EXPECT_NE(err.find(path + ":2: unknown command 'warp'"), std::string::npos) << err;
    EXPECT_EQ(out, "") << "the line after the bad one did not run";
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(out.rfind("Usage: noctelle", 0), 0u);
}

} // namespace
