// The cost of one frame of a running level against the physics limit: the whole per-frame work
// (the director's step without drawing: touches, scheduler with the level's update, its world
// step with the game's contact listener and body-to-sprite copy, actions, autorelease pool)
// against the step of a bare copy of the same world (same bodies and fixtures, no listener)
// stepped in the same frames, on the largest shipped level and on stress levels of 300 and 3000
// dynamic bodies.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "BareWorld.h"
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
    double bareSeconds = 0;  // the bare twin's steps
    double freshSeconds = 0; // a fresh bare copy's steps, for the record
    double ownSeconds = 0;   // Box2D's own timing of the game world's step, for the record
    long frames = 0;
    int bodies = 0;
    int shots = 0;    // apples really thrown
    int followed = 0; // bodies whose change by the game the twin copied
};

// Opens the level, lets it settle for `warmup` frames, then times `frames` frames of play with a
// throw every `period` frames (few enough that the shipped level is still being played at the
// end: its end sequence and the results are the play-speed figure's business). The bare twin is
// made with the level and stepped beside it from the first frame, following what the game does
// to its bodies. For the record, a fresh bare copy is also made from the game's world at every
// throw (its first two steps, which find every contact again, are not counted) and timed.
PlayStats playLevel(const std::string& level, int warmup, int frames, int period) {
    PlayStats st;
    closeStage();
    GameScene* s = openOnStage(level);
    if (!s || !s->PhysicsWorld) return st;
    BareTwin twin(*s->PhysicsWorld);
    Player player(period, eng::Vec2(200.f, 130.f));
    eng::Director& d = eng::Director::instance();
    const float dt = 1.f / 60.f;
    for (int i = 0; i < warmup && levelOnStage() == s && s->PhysicsWorld; ++i) {
        player.beforeFrame(s);
        d.step(dt);
        if (levelOnStage() != s || !s->PhysicsWorld) break;
        twin.follow();
        twin.world().Step(dt, 8, 3);
    }
    std::unique_ptr<b2World> fresh;
    for (int i = 0; i < frames && levelOnStage() == s && s->PhysicsWorld; ++i) {
        if (i % period == 0) {
            fresh = bareCopy(*s->PhysicsWorld);
            fresh->Step(dt, 8, 3);
            fresh->Step(dt, 8, 3);
        }
        player.beforeFrame(s);
        Clock::time_point t0 = Clock::now();
        d.step(dt);
        double frame = secondsSince(t0);
        if (levelOnStage() != s || !s->PhysicsWorld) break;
        twin.follow();
        t0 = Clock::now();
        twin.world().Step(dt, 8, 3);
        st.bareSeconds += secondsSince(t0);
        t0 = Clock::now();
        fresh->Step(dt, 8, 3);
        st.freshSeconds += secondsSince(t0);
        st.frameSeconds += frame;
        st.ownSeconds += s->PhysicsWorld->GetProfile().step / 1000.0;
        ++st.frames;
    }
    if (levelOnStage() == s && s->PhysicsWorld) {
        st.bodies = s->PhysicsWorld->GetBodyCount();
        st.shots = s->ShotsUsed;
        st.followed = twin.bodiesFollowed();
    }
    fresh.reset();
    closeStage();
    return st;
}

void runFrameBenchmark(benchmark::State& state, const std::string& level, const char* figure, int frames) {
    PlayStats total;
    for (auto _ : state) {
        PlayStats st = playLevel(level, 60, frames, 240);
        total.frameSeconds += st.frameSeconds;
        total.bareSeconds += st.bareSeconds;
        total.freshSeconds += st.freshSeconds;
        total.ownSeconds += st.ownSeconds;
        total.frames += st.frames;
        total.bodies = st.bodies;
        total.shots += st.shots;
        state.SetIterationTime(st.frameSeconds);
        if (st.frames < frames) {
            state.SkipWithError("the level left the stage before the frames were measured");
            return;
        }
        if (st.shots == 0) {
            state.SkipWithError("no apple was thrown");
            return;
        }
        if (st.followed == 0) {
            state.SkipWithError("the bare world did not follow the throws");
            return;
        }
    }
    if (total.frames == 0 || total.bareSeconds <= 0) {
        state.SkipWithError("the level did not run");
        return;
    }
    double frameUs = total.frameSeconds / total.frames * 1e6;
    double bareUs = total.bareSeconds / total.frames * 1e6;
    double freshUs = total.freshSeconds / total.frames * 1e6;
    double ownUs = total.ownSeconds / total.frames * 1e6;
    state.counters["frame_us"] = frameUs;
    state.counters["bare_us"] = bareUs;
    state.counters["bodies"] = total.bodies;
    state.counters["ratio"] = frameUs / bareUs;
    char note[600];
    std::snprintf(note, sizeof note,
                  "%s: %d bodies, frame %.1f us, bare world step %.1f us (a fresh copy made at each throw "
                  "%.1f us, the frame %.2f of it; the game world's step by Box2D's own clock %.1f us, "
                  "%.2f of the frame), %d apples thrown",
                  level.c_str(), total.bodies, frameUs, bareUs, freshUs, frameUs / freshUs, ownUs,
                  ownUs / frameUs, total.shots);
    recordFigure(figure, frameUs / bareUs, note);
}

bool ready(benchmark::State& state) {
    if (setUp()) return true;
    state.SkipWithError("no assets");
    return false;
}

void BM_FrameShipped(benchmark::State& state) {
    if (!ready(state)) return;
    LevelChoice c = largestShippedLevel();
    if (c.file.empty()) {
        state.SkipWithError("no level to play");
        return;
    }
    RootScope root(c.root);
    runFrameBenchmark(state, c.file, "frame_ratio_shipped", quickRun() ? 300 : 1200);
}

void BM_FrameStress(benchmark::State& state) {
    if (!ready(state)) return;
    static const std::string level = writeStressLevel(300);
    runFrameBenchmark(state, level, "frame_ratio_stress", quickRun() ? 300 : 1200);
}

void BM_Frame3000(benchmark::State& state) {
    if (!ready(state)) return;
    static const std::string level = writeStressLevel(3000);
    runFrameBenchmark(state, level, "frame_ratio_3000", quickRun() ? 250 : 600);
}

} // namespace

BENCHMARK(BM_FrameShipped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrameStress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Frame3000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace bench
} // namespace noctelle
