// The smoothness of a session, headless: every frame of the boot, the main menu, the world and
// level selectors, the largest shipped level played to its results, and the next level, timed
// one by one; the figure is the longest frame over the median frame, leaving out the builds of
// screens (the one wait a player expects): the boot scene's own, the loading scene's first frame
// (the pictures of the screen that left let go, the next screen's decoding started) and the one
// in which it builds the next screen, and the boot's last frame, which builds the screen after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BenchEnv.h"
#include "Figures.h"
#include "content/GB2ShapeCache.h"
#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/Splash2Scene.h"
#include "engine/Director.h"
#include "engine/PicturePreload.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "game/GameScene.h"

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

bool loadingOnStage() {
    return layerOnStage<LoadingScene>() != nullptr;
}

bool bootOnStage() {
    return layerOnStage<Splash2Scene>() != nullptr;
}

// The level after `level` in its world, or `level` itself when it is the last one.
std::string levelAfter(const std::string& level) {
    WorldTable* t = WorldTable::sharedWorldTable();
    for (int w = 0; w < t->getWorldsCount(); ++w) {
        WorldObject* o = t->getWorldAtIndex(w);
        for (int i = 0; i + 1 < o->getLevelsCount(); ++i)
            if (o->getLevelAtIndex(i) == level) return o->getLevelAtIndex(i + 1);
    }
    return level;
}

struct Frame {
    double seconds;
    bool build;         // a screen build (left out of the figure)
    std::string screen; // what was on stage after the frame
};

struct Session {
    std::vector<Frame> frames; // every frame, the builds included, in order
    bool results = false;
    int throws = 0;
};

std::string screenName() {
    if (GameScene* g = levelOnStage()) {
        // Where the level is: before the first throw, playing, or ended.
        if (g->LevelOver) return "the level, ended";
        return g->ShotsUsed == 0 ? "the level, before a throw" : "the level, playing";
    }
    if (resultsOnStage()) return "the results";
    if (loadingOnStage()) return "the loading scene";
    eng::Scene* s = eng::Director::instance().runningScene();
    if (s && !s->getChildren().empty()) return s->getChildren().front()->className();
    return "no screen";
}

// Steps `n` frames (or until `stop` holds), timing each one.
template <class Stop> void run(Session& st, int n, Stop stop, Player* player = nullptr) {
    eng::Director& d = eng::Director::instance();
    for (int i = 0; i < n && !stop(); ++i) {
        const bool loading = loadingOnStage();
        const bool booting = bootOnStage();
        eng::Scene* before = d.runningScene();
        if (player) player->beforeFrame(levelOnStage());
        Clock::time_point t0 = Clock::now();
        d.step(1.f / 60.f);
        double t = secondsSince(t0);
        // The frames follow each other here without the 1/60 s of a device, in which the
        // background decoding (the lose sequence's pictures) goes on: it is let finish between
        // frames, untimed, as it would meanwhile on another core.
        eng::completeDecodingAhead();
        // The frame that builds the next screen is the loading scene's last, or the boot's: the
        // one after which a scene is waiting to come on stage (it comes at the start of the next
        // step). A screen that hands over to the loading scene only makes that small scene.
        // The loading scene's first frame on stage is part of its build: it lets the pictures of
        // the screen that left go and starts decoding the next screen's on other threads.
        const bool build = ((loading || booting) && d.runningScene() == before && d.nextScene() != nullptr) ||
                           (!loading && loadingOnStage());
        st.frames.push_back({t, build, screenName()});
    }
}

Session playSession(const std::string& level) {
    Session st;
    closeStage();
    // A first launch: the engine remembers no screen's pictures and no body shapes, the same
    // random draws.
    eng::ScreenPictures::instance().forgetAll();
    GB2ShapeCache::sharedGB2ShapeCache()->reset();
    eng::seedRandom(7);
    eng::SettingsStore::instance().setBool("FirstBootDone", true);
    Singleton* s = Singleton::getInstance();
    s->setGameMode(GameModeNormal);
    // The boot scene's build (its pictures and the catalogue) is the first screen build.
    Clock::time_point t0 = Clock::now();
    eng::Director::instance().runWithScene(Splash2Scene::scene());
    st.frames.push_back({secondsSince(t0), true, "Splash2Scene"});
    auto never = [] { return false; };
    run(st, 330, never); // the boot's 4.5 s, then the menu
    LoadingScene::goToScene(SceneIdMainMenu, SceneIdWorldSelector);
    run(st, 90, never); // the world selector
    LoadingScene::goToScene(SceneIdWorldSelector, SceneIdLevelSelector);
    run(st, 90, never); // the level selector
    s->setLevelXML(level);
    LoadingScene::goToScene(SceneIdLevelSelector, SceneIdLevel);
    Player player(180, eng::Vec2(200.f, 130.f));
    run(
        st, 5400 * 2, [] { return resultsOnStage(); }, &player);
    st.throws = player.throws();
    st.results = resultsOnStage();
    run(st, 120, never); // the results
    s->setLevelXML(levelAfter(level));
    LoadingScene::goToScene(SceneIdResults, SceneIdLevel);
    run(st, 180, never); // the next level
    closeStage();
    return st;
}

// Each frame's least time over sessions that did the same frames: the other programs of the
// machine only ever make a frame longer, and seldom the same frame of every session. Empty when
// the sessions differ in length or in where their builds are.
std::vector<Frame> leastOfEach(const std::vector<Session>& runs) {
    std::vector<Frame> out = runs.front().frames;
    for (const Session& r : runs) {
        if (r.frames.size() != out.size()) return {};
        for (size_t i = 0; i < out.size(); ++i) {
            if (r.frames[i].build != out[i].build) return {};
            out[i].seconds = std::min(out[i].seconds, r.frames[i].seconds);
        }
    }
    return out;
}

// The frames over twice the median, counted by screen with the longest of each; with
// NOCTELLE_BENCH_SLOW_FRAMES=FILE every one of them is written to FILE too (frame, ms, screen).
std::string slowFrames(const std::vector<Frame>& frames, double median) {
    std::map<std::string, std::pair<int, double>> by;
    FILE* out = nullptr;
    if (const char* path = std::getenv("NOCTELLE_BENCH_SLOW_FRAMES")) out = std::fopen(path, "w");
    int count = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (f.build || f.seconds <= 2 * median) continue;
        ++count;
        auto& b = by[f.screen];
        ++b.first;
        b.second = std::max(b.second, f.seconds);
        if (out) std::fprintf(out, "%zu %.3f %s\n", i, f.seconds * 1e3, f.screen.c_str());
    }
    if (out) std::fclose(out);
    std::string text = std::to_string(count) + " frames over twice the median:";
    for (const auto& [screen, b] : by) {
        char one[120];
        std::snprintf(one, sizeof one, " %s %d (longest %.3f ms);", screen.c_str(), b.first, b.second * 1e3);
        text += one;
    }
    return text;
}

void BM_Session(benchmark::State& state) {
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
    std::vector<Session> runs;
    for (auto _ : state) {
        Session st = playSession(c.file);
        int builds = 0;
        for (const Frame& f : st.frames)
            builds += f.build;
        if (!st.results || st.throws == 0 || builds < 6) {
            state.SkipWithError(!st.results
                                    ? "the level did not reach its results"
                                    : (st.throws == 0 ? "no apple was thrown" : "a screen did not load"));
            return;
        }
        double longest = 0;
        for (const Frame& f : st.frames)
            if (!f.build) longest = std::max(longest, f.seconds);
        state.SetIterationTime(longest);
        runs.push_back(std::move(st));
    }
    std::vector<Frame> frames = leastOfEach(runs);
    if (frames.empty()) {
        state.SkipWithError("the sessions did not play the same frames");
        return;
    }
    std::vector<double> sorted;
    double longest = 0, build = 0;
    std::string where;
    for (const Frame& f : frames) {
        if (f.build) {
            build = std::max(build, f.seconds);
            continue;
        }
        sorted.push_back(f.seconds);
        if (f.seconds > longest) {
            longest = f.seconds;
            where = f.screen;
        }
    }
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    char note[400];
    std::snprintf(note, sizeof note,
                  "%s, each frame's least time over %zu sessions: longest frame %.3f ms (%s), median "
                  "frame %.4f ms; the longest screen build %.1f ms; ",
                  c.file.c_str(), runs.size(), longest * 1e3, where.c_str(), median * 1e3, build * 1e3);
    recordFigure("longest_frame_over_median", longest / median, note + slowFrames(frames, median));
}

} // namespace

BENCHMARK(BM_Session)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace bench
} // namespace noctelle
