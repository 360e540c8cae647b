// The cost of one frame of a running level against the physics limit: the whole per-frame work
// (the director's step without drawing: touches, scheduler with the level's update, its world
// step and body-to-sprite copy, actions, autorelease pool) against Box2D's own timing of the
// world step inside that frame, on the largest shipped level and on a stress level.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>

#include "BenchEnv.h"
#include "Figures.h"
#include "engine/Director.h"
#include "game/GameScene.h"

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

struct PlayStats {
    double frameSeconds = 0; // the director's steps
    double stepSeconds = 0;  // Box2D's own timing of b2World::Step inside them
    long frames = 0;
    int bodies = 0;
    int throws = 0;
};

// Opens the level, lets it settle for `warmup` frames, then times `frames` frames of play with a
// throw every `period` frames (few enough that the shipped level is still being played at the
// end: its end sequence and the results are the play-speed figure's business). Stops early when
// the level leaves the stage.
PlayStats playLevel(const std::string& level, int warmup, int frames, int period) {
    PlayStats st;
    GameScene* s = openOnStage(level);
    if (!s) return st;
    Player player(period, eng::Vec2(200.f, 130.f));
    eng::Director& d = eng::Director::instance();
    const float dt = 1.f / 60.f;
    for (int i = 0; i < warmup && levelOnStage() == s; ++i) {
        player.beforeFrame(s);
        d.step(dt);
    }
    for (int i = 0; i < frames && levelOnStage() == s; ++i) {
        player.beforeFrame(s);
        Clock::time_point t0 = Clock::now();
        d.step(dt);
        Clock::time_point t1 = Clock::now();
        if (levelOnStage() != s || !s->PhysicsWorld) break;
        st.frameSeconds += std::chrono::duration<double>(t1 - t0).count();
        st.stepSeconds += s->PhysicsWorld->GetProfile().step / 1000.0;
        ++st.frames;
    }
    if (levelOnStage() == s && s->PhysicsWorld) st.bodies = s->PhysicsWorld->GetBodyCount();
    st.throws = player.throws();
    closeStage();
    return st;
}

void runFrameBenchmark(benchmark::State& state, const std::string& level, const char* figure) {
    const int frames = quickRun() ? 300 : 1200;
    PlayStats total;
    for (auto _ : state) {
        PlayStats st = playLevel(level, 60, frames, 240);
        total.frameSeconds += st.frameSeconds;
        total.stepSeconds += st.stepSeconds;
        total.frames += st.frames;
        total.bodies = st.bodies;
        total.throws += st.throws;
        state.SetIterationTime(st.frameSeconds);
    }
    if (total.frames == 0 || total.stepSeconds <= 0) {
        state.SkipWithError("the level did not run");
        return;
    }
    double frameUs = total.frameSeconds / total.frames * 1e6;
    double stepUs = total.stepSeconds / total.frames * 1e6;
    state.counters["frame_us"] = frameUs;
    state.counters["step_us"] = stepUs;
    state.counters["bodies"] = total.bodies;
    state.counters["ratio"] = frameUs / stepUs;
    recordFigure(figure, frameUs / stepUs,
                 level + ": " + std::to_string(total.bodies) + " bodies, frame " + std::to_string(frameUs) +
                     " us, world step " + std::to_string(stepUs) + " us, " + std::to_string(total.throws) +
                     " throws");
}

void BM_FrameShipped(benchmark::State& state) {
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
    runFrameBenchmark(state, c.file, "frame_ratio_shipped");
}

void BM_FrameStress(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no assets");
        return;
    }
    static const std::string level = writeStressLevel(300);
    runFrameBenchmark(state, level, "frame_ratio_stress");
}

} // namespace

BENCHMARK(BM_FrameShipped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrameStress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace bench
} // namespace noctelle
