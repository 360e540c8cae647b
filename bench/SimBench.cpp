// How fast the game plays without drawing: frames simulated per wall second (over 60, so that
// 1 is real time) while the largest shipped level is played headless to its end (the median of
// five plays), and the peak
// resident memory of the desktop program playing that level headless through its script driver.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchEnv.h"
#include "Figures.h"
#include "content/LevelData.h"
#include "engine/Director.h"
#include "game/GameScene.h"

extern char** environ;

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

void BM_SimSpeed(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no assets");
        return;
    }
    LevelChoice c = largestShippedLevel();
    if (c.file.empty()) {
        state.SkipWithError("no level to play");
        return;
    }
    RootScope root(c.root);
    const int limit = quickRun() ? 1800 : 5400;
    double seconds = 0;
    long frames = 0;
    int throws = 0;
    std::vector<double> speeds; // of each play, in frames per second
    for (auto _ : state) {
        GameScene* s = openOnStage(c.file);
        if (!s) break;
        Player player(180, eng::Vec2(200.f, 130.f));
        eng::Director& d = eng::Director::instance();
        Clock::time_point t0 = Clock::now();
        long n = 0;
        // From the first frame of play until the results take over (or the limit).
        for (; n < limit && levelOnStage() == s; ++n) {
            player.beforeFrame(s);
            d.step(1.f / 60.f);
        }
        double t = std::chrono::duration<double>(Clock::now() - t0).count();
        seconds += t;
        frames += n;
        if (t > 0) speeds.push_back(n / t);
        throws += player.throws();
        state.SetIterationTime(t);
        closeStage();
    }
    if (frames == 0 || seconds <= 0) {
        state.SkipWithError("the level did not play");
        return;
    }
    // The median play: other programs on the machine stretch some plays' wall time, never shrink it.
    std::sort(speeds.begin(), speeds.end());
    double speed = speeds[speeds.size() / 2] / 60.0;
    state.counters["frames"] = double(frames);
    state.counters["speed"] = speed;
    recordFigure("sim_speed", speed,
                 c.file + ": median of " + std::to_string(speeds.size()) + " plays to the end; " +
                     std::to_string(frames) + " frames (" + std::to_string(throws) + " throws) in " +
                     std::to_string(seconds) + " s, " + std::to_string(frames / seconds / 60.0) + " over all");
}

// The high-water mark of a live process's resident memory, in kilobytes (-1 when unreadable).
long peakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Runs `args` and waits; the child's peak resident memory in kilobytes, -1 when it failed. The
// kernel's own account (wait4's ru_maxrss) also counts the memory of this big process, which the
// child shares until it starts the program; the program's high-water mark, read while it runs,
// counts only its own.
long runForPeakMemory(const std::vector<std::string>& args, int* exitCode) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    long peak = -1;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return -1;
        peak = std::max(peak, peakResidentKb(pid));
        usleep(2000);
    }
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return peak;
}

void BM_MemoryLevel(benchmark::State& state) {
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
    // Where the waiting apple rests: beside the owl, as the level scene places it.
    float ax = 0, ay = 0;
    for (const LevelElemData& e : level.elements)
        if (e.Type == 1) {
            ax = e.PosX + (level.ProjectileRight ? 20.f : -50.f);
            ay = e.PosY - 30.f;
            break;
        }
    float px = level.ProjectileRight ? 200.f : -200.f;
    const std::string script = scratchDir() + "memory.script";
    {
        std::ofstream out(script);
        out << "set FirstBootDone true\nwait 5\nopen-level " << c.file << "\nframes 30\n";
        for (int i = 0; i < level.ProjectileCount; ++i)
            out << "drag " << ax << " " << ay << " " << ax + px << " " << ay + 130.f << " 8\nframes 170\n";
        out << "wait 6\nquit\n";
    }
    const std::string data = scratchDir() + "memory-data";
    std::vector<std::string> args = {std::string(NOCTELLE_BIN_DIR) + "/noctelle", "--headless", "--script", script,
                                     "--assets", c.root, "--data", data, "--lang", "en"};
    long kb = -1;
    int code = -1;
    double seconds = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        kb = runForPeakMemory(args, &code);
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
    }
    if (kb < 0 || code != 0) {
        state.SkipWithError("the desktop program did not play the level");
        return;
    }
    state.counters["peak_mb"] = kb / 1024.0;
    recordFigure("rss_mb_level", kb / 1024.0,
                 c.file + " played headless by " + args[0] + " (" + std::to_string(level.ProjectileCount) +
                     " throws, " + std::to_string(seconds) + " s wall)");
}

} // namespace

BENCHMARK(BM_SimSpeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemoryLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace bench
} // namespace noctelle
