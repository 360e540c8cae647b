// Resident memory of the desktop program, as a player's device would hold it. Headless, one
// run through its script driver: the boot to the main menu, the largest shipped level played
// with real throws until it ends, and the results screen, each phase's own peak (the
// high-water mark is set back at the start of each phase). In a window, with SDL's GL renderer
// under a virtual X server: the main menu, and a bare window on the same display beside it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchEnv.h"
#include "ChildProgram.h"
#include "ColourGrid.h"
#include "Figures.h"
#include "content/LevelData.h"

extern char** environ;

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

std::string program() {
    return std::string(NOCTELLE_BIN_DIR) + "/noctelle";
}

// Frames until the state answer says `done`, at most `frames` of them in steps of `stepFrames`;
// the last answer.
template <class Done> std::string advanceUntil(ChildProgram& p, int frames, int stepFrames, Done done) {
    std::string s = p.state();
    for (int n = 0; n < frames && !s.empty() && !done(s); n += stepFrames) {
        p.send("frames " + std::to_string(stepFrames) + "\n");
        s = p.state();
    }
    return s;
}

void BM_MemoryHeadless(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no assets");
        return;
    }
    LevelChoice c = largestShippedLevel();
    LevelData level;
    {
        RootScope root(c.root);
        if (c.file.empty() || !readLevelData(c.file, level)) {
            state.SkipWithError("no level to play");
            return;
        }
    }
    const float px = level.ProjectileRight ? 200.f : -200.f;
    double boot = -1, played = -1, results = -1, seconds = 0;
    int throws = 0;
    std::string outcome, error;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        const std::string data =
            scratchDir() + "memory-data-" + std::to_string(Clock::now().time_since_epoch().count());
        // As a player runs it: the program sets up its own heap (host/HeapPolicy.h).
        ChildProgram p(
            {program(), "--headless", "--script", "-", "--assets", c.root, "--data", data, "--lang", "en"});
        if (!p.started()) {
            error = "the desktop program did not start";
            break;
        }
        p.send("set FirstBootDone true\nwait 5\n");
        std::string s = advanceUntil(
            p, 600, 30, [](const std::string& j) { return jsonField(j, "scene") == "MainMenuScene"; });
        if (jsonField(s, "scene") != "MainMenuScene") {
            error = "the boot did not reach the main menu";
            break;
        }
        boot = p.peakMb();

        // The level: from the open to the end of its last sequence, every apple really thrown.
        // First a screen id with no screen: the loading scene lets the menu and its pictures
        // go and stays, so that the level's peak starts from what the process needs anyway.
        p.send("goto 99\nframes 12\n");
        s = p.state();
        if (jsonField(s, "scene") != "LoadingScene") {
            error = "the menu did not leave";
            break;
        }
        p.resetPeak();
        p.send("open-level " + c.file + "\nframes 30\n");
        throws = 0;
        for (int i = 0; i < level.ProjectileCount; ++i) {
            s = advanceUntil(p, 900, 15, [](const std::string& j) {
                return jsonField(j, "ProjectileReady") == "true" || jsonField(j, "LevelOver") == "true" ||
                       jsonField(j, "scene") != "GameScene";
            });
            if (jsonField(s, "scene") != "GameScene" || jsonField(s, "LevelOver") == "true") break;
            const int before = std::atoi(jsonField(s, "ShotsUsed").c_str());
            // The waiting apple, where the level reports it (the camera rests at the level's
            // start between throws).
            const std::string apple = "{\"index\":" + jsonField(s, "ProjectileIndex") + ",";
            const size_t at = s.find(apple);
            if (at == std::string::npos) {
                error = "the level reports no waiting apple";
                break;
            }
            const std::string entry = s.substr(at, s.find('}', at) - at + 1);
            const float ax = std::strtof(jsonField(entry, "x").c_str(), nullptr);
            const float ay = std::strtof(jsonField(entry, "y").c_str(), nullptr);
            char drag[160];
            std::snprintf(drag, sizeof drag, "drag %.1f %.1f %.1f %.1f 8\nframes 5\n", ax, ay, ax + px,
                          ay + 130.f);
            p.send(drag);
            s = p.state();
            if (std::atoi(jsonField(s, "ShotsUsed").c_str()) <= before) {
                error = "the scripted throw missed the apple";
                break;
            }
            ++throws;
        }
        if (!error.empty()) break;
        s = advanceUntil(p, 5400, 30,
                         [](const std::string& j) { return jsonField(j, "scene") != "GameScene"; });
        if (jsonField(s, "scene") == "GameScene" || s.empty()) {
            error = "the level did not end";
            break;
        }
        played = p.peakMb();

        // The results, two seconds on stage.
        p.resetPeak();
        s = advanceUntil(p, 600, 10,
                         [](const std::string& j) { return jsonField(j, "scene") == "EndGameScene"; });
        if (jsonField(s, "scene") != "EndGameScene") {
            error = "the results were not shown";
            break;
        }
        outcome = jsonField(s, "LevelWon");
        p.send("wait 2\n");
        p.state();
        results = p.peakMb();
        p.send("quit\n");
        if (p.finish() != 0) error = "the desktop program failed";
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
    }
    if (!error.empty() || boot < 0 || played < 0 || results < 0) {
        state.SkipWithError(error.empty() ? "no figure" : error.c_str());
        return;
    }
    state.counters["boot_mb"] = boot;
    state.counters["level_mb"] = played;
    state.counters["results_mb"] = results;
    recordFigure("rss_mb_boot", boot, "peak of the boot to the main menu, headless");
    recordFigure(
        "rss_mb_level", played,
        c.file + " played headless by " + program() + ": " + std::to_string(throws) +
            " throws, peak from the open to the end of the level (the boot's peak apart, the menu gone)");
    recordFigure("rss_mb_results", results,
                 "the results screen after " + c.file +
                     (outcome.empty() ? std::string() : " (won: " + outcome + ")") +
                     ", peak from the end of the level (the loading scene, the level's pictures not yet let "
                     "go) to 2 s of results");
}

// Starts a virtual X server on a free display; its number, -1 when none could be started.
int startVirtualDisplay(pid_t* server) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd,   "-screen", "0",
                                     "1280x800x24",   "-nolisten",  "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    int rc = posix_spawn(server, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char ch;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(fds[0]);
    if (number.empty()) {
        kill(*server, SIGTERM);
        waitpid(*server, nullptr, 0);
        return -1;
    }
    return std::atoi(number.c_str());
}

// The peak resident size of a window program run on `display` for `seconds` of real time; -1
// when it ended before. `looks`, when given, gets what its window shows at the end.
double windowPeakMb(const std::vector<std::string>& args, int display, int seconds,
                    ColourGrid* looks = nullptr) {
    const std::string name = ":" + std::to_string(display);
    ChildProgram p(args, {"DISPLAY=" + name, "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=opengl",
                          "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"});
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double peak = p.peakMb();
    if (looks) *looks = gridOfLargestWindow(name);
    kill(p.pid(), SIGTERM);
    p.finish(10);
    return peak;
}

// Two frames of the same screen drawn by the GPU and by the software renderer, a moment of
// their animations apart, differ by a few levels per channel on the coarse grid; another
// screen differs by tens.
constexpr float kSameScreen = 20.f;

void BM_MemoryWindow(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no assets");
        return;
    }
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        state.SkipWithError("no virtual X server (xvfb)");
        return;
    }
    double peak = -1, floor = -1;
    float toMenu = -1, toSplash = -1;
    std::string error;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        const std::string data = scratchDir() + "window-data";
        { // The first boot's tutorial is skipped, as for a returning player.
            ChildProgram setup({program(), "--headless", "--script", "-", "--data", data});
            setup.send("set FirstBootDone true\nset InitDatasDone false\nquit\n");
            if (setup.finish() != 0) {
                error = "the settings could not be written";
                break;
            }
        }
        // What the last splash and the main menu look like, from the headless program at the
        // same moments of game time, to tell which one the window shows.
        const std::string splashShot = scratchDir() + "window-splash.png",
                          menuShot = scratchDir() + "window-menu.png";
        {
            ChildProgram shots({program(), "--headless", "--script", "-", "--data",
                                scratchDir() + "window-shots", "--lang", "en"});
            shots.send("set FirstBootDone true\nwait 4.2\nscreenshot " + splashShot +
                       "\nwait 2.3\nscreenshot " + menuShot + "\nquit\n");
            if (shots.finish() != 0) {
                error = "the reference screenshots could not be taken";
                break;
            }
        }
        pid_t server = -1;
        int display = startVirtualDisplay(&server);
        if (display < 0) {
            error = "the virtual X server did not start";
            break;
        }
        // The boot takes 4.5 s of game time, played in real time in a window; the menu then
        // shows for about two seconds.
        ColourGrid shown;
        peak = windowPeakMb({program(), "--data", data, "--lang", "en"}, display, 7, &shown);
        toMenu = gridDistance(shown, gridOfPicture(menuShot));
        toSplash = gridDistance(shown, gridOfPicture(splashShot));
        if (peak < 0)
            error = "the program ended before the main menu";
        else if (toMenu < 0 || toSplash < 0 || toMenu > kSameScreen || toMenu >= toSplash)
            error = "the window does not show the main menu";
        // The same display, the same renderer, nothing of the game: what the libraries and the
        // GL driver take in any window.
        floor = windowPeakMb({std::string(NOCTELLE_BIN_DIR) + "/noctelle_window_floor"}, display, 3);
        if (floor < 0 && error.empty()) error = "the bare window did not open";
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (!error.empty() || peak < 0 || floor < 0) {
        state.SkipWithError(error.empty() ? "no figure" : error.c_str());
        return;
    }
    state.counters["peak_mb"] = peak;
    state.counters["floor_mb"] = floor;
    state.counters["looks_off_menu"] = toMenu;
    state.counters["looks_off_splash"] = toSplash;
    recordFigure("rss_mb_window", peak,
                 "the main menu in a window (SDL's GL renderer, Mesa, virtual X server)");
    recordFigure("rss_mb_window_floor", floor,
                 "a bare window on the same display and renderer drawing one small picture, nothing of "
                 "the game loaded");
}

} // namespace

BENCHMARK(BM_MemoryHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace bench
} // namespace noctelle
