// How fast the game plays without drawing: frames simulated per wall second (over 60, so that
// 1 is real time) while the largest shipped level is played headless, the whole play: from the
// loading scene that builds the level to its results on stage. Every play starts from a clean
// engine (no actions, timers or cached pictures left by another benchmark); the mean of the plays
// is given beside their median, so that a slow first play shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "BenchEnv.h"
#include "Figures.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Director.h"
#include "game/GameScene.h"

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
    const int limit = 5400 * 2;
    double seconds = 0;
    long frames = 0;
    int throws = 0;
    std::vector<double> speeds; // of each play, in frames per second
    for (auto _ : state) {
        closeStage();
        Singleton* s = Singleton::getInstance();
        s->setLevelXML(c.file);
        s->setGameMode(GameModeNormal);
        eng::Director& d = eng::Director::instance();
        Clock::time_point t0 = Clock::now();
        LoadingScene::goToScene(SceneIdLevelSelector, SceneIdLevel);
        Player player(180, eng::Vec2(200.f, 130.f));
        long n = 0;
        bool results = false;
        for (; n < limit && !(results = resultsOnStage()); ++n) {
            player.beforeFrame(levelOnStage());
            d.step(1.f / 60.f);
        }
        double t = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!results || player.throws() == 0) {
            state.SkipWithError(results ? "no apple was thrown" : "the level did not reach its results");
            closeStage();
            return;
        }
        seconds += t;
        frames += n;
        speeds.push_back(n / t);
        throws += player.throws();
        state.SetIterationTime(t);
    }
    closeStage();
    if (speeds.empty()) {
        state.SkipWithError("the level did not play");
        return;
    }
    std::vector<double> sorted = speeds;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2] / 60.0;
    const double mean = std::accumulate(speeds.begin(), speeds.end(), 0.0) / speeds.size() / 60.0;
    std::string each;
    for (double v : speeds)
        each += (each.empty() ? "" : ", ") + std::to_string(int(v / 60.0));
    state.counters["frames"] = double(frames);
    state.counters["median"] = median;
    state.counters["mean"] = mean;
    recordFigure("sim_speed", median,
                 c.file + ": median of " + std::to_string(speeds.size()) +
                     " plays from the loading scene to the results (" + each + "); " +
                     std::to_string(frames) + " frames, " + std::to_string(throws) + " throws, in " +
                     std::to_string(seconds) + " s");
    recordFigure("sim_speed_mean", mean, "the mean of the same plays");
}

} // namespace

BENCHMARK(BM_SimSpeed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace bench
} // namespace noctelle
