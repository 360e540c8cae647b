// The smoothness of a session, headless: every frame of the boot, the main menu, the world and
// level selectors, the largest shipped level played to its results, and the next level, timed
// one by one; the figure is the longest frame over the median frame, leaving out the builds of
// screens (the one wait a player expects): the boot scene's own, the loading scene's first frame
// (the pictures of the screen that left let go, the next screen's decoding started) and the one
// in which it builds the next screen, and the boot's last frame, which builds the screen after it.
// A frame is what the player waits for between two pictures: the update and the drawing of the
// scene into a software frame, as the headless screenshots draw it. The same sessions without a
// renderer give the update alone beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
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
#include "engine/RenderQueue.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/sdl/OffscreenFrame.h"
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
    double draw = 0;    // of `seconds`, the time in the renderer (0 for the update alone)
    bool drawn = false; // whether the frame drew a picture
};

struct Session {
    std::vector<Frame> frames; // every frame, the builds included, in order
    bool results = false;
    int throws = 0;
    bool resultsShown = false; // with a renderer: the results' picture was drawn (not black)
};

// The director's renderer for the drawn sessions: each frame drawn whole into the 1136 x 640
// software frame the headless screenshots draw with (the window's SdlRenderer on SDL's software
// renderer), timed.
class TimedFrame : public eng::Renderer {
  public:
    bool ok() const { return frame_.ok(); }
    void draw(const eng::RenderQueue& queue) override {
        Clock::time_point t0 = Clock::now();
        frame_.render(queue);
        seconds_ += secondsSince(t0);
        ++draws_;
    }
    // The time drawn and the frames drawn since the last call.
    std::pair<double, int> take() {
        std::pair<double, int> r(seconds_, draws_);
        seconds_ = 0;
        draws_ = 0;
        return r;
    }
    // Whether the frame shows a picture: most points of a 16 x 9 grid are not black.
    bool showsPicture() const {
        int lit = 0;
        for (int j = 0; j < 9; ++j)
            for (int i = 0; i < 16; ++i) {
                eng::Color4B c =
                    frame_.pixel((2 * i + 1) * frame_.width() / 32, (2 * j + 1) * frame_.height() / 18);
                lit += c.r + c.g + c.b > 30;
            }
        return lit > 16 * 9 / 2;
    }

  private:
    eng::OffscreenFrame frame_{1136, 640};
    double seconds_ = 0;
    int draws_ = 0;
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
template <class Stop> void run(Session& st, int n, Stop stop, TimedFrame* drawn, Player* player = nullptr) {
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
        Frame f{t, build, screenName()};
        if (drawn) {
            auto [seconds, draws] = drawn->take();
            f.draw = seconds;
            f.drawn = draws == 1;
        }
        st.frames.push_back(f);
    }
}

// One session; with `drawn`, every frame is drawn into it.
Session playSession(const std::string& level, TimedFrame* drawn) {
    Session st;
    closeStage();
    if (drawn) eng::Director::instance().setRenderer(drawn);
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
    run(st, 330, never, drawn); // the boot's 4.5 s, then the menu
    LoadingScene::goToScene(SceneIdMainMenu, SceneIdWorldSelector);
    run(st, 90, never, drawn); // the world selector
    LoadingScene::goToScene(SceneIdWorldSelector, SceneIdLevelSelector);
    run(st, 90, never, drawn); // the level selector
    s->setLevelXML(level);
    LoadingScene::goToScene(SceneIdLevelSelector, SceneIdLevel);
    Player player(180, eng::Vec2(200.f, 130.f));
    run(
        st, 5400 * 2, [] { return resultsOnStage(); }, drawn, &player);
    st.throws = player.throws();
    st.results = resultsOnStage();
    run(st, 120, never, drawn); // the results
    st.resultsShown = st.results && resultsOnStage() && drawn && drawn->showsPicture();
    s->setLevelXML(levelAfter(level));
    LoadingScene::goToScene(SceneIdResults, SceneIdLevel);
    run(st, 180, never, drawn); // the next level
    closeStage();               // lets the renderer go before it does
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
            if (r.frames[i].seconds < out[i].seconds) {
                out[i].seconds = r.frames[i].seconds;
                out[i].draw = r.frames[i].draw;
            }
        }
    }
    return out;
}

// The frames over twice the median, counted by screen with the longest of each; with
// NOCTELLE_BENCH_SLOW_FRAMES=FILE every one of them is written to `file` too (frame, ms, of
// which drawing ms, screen).
std::string slowFrames(const std::vector<Frame>& frames, double median, const std::string& file) {
    std::map<std::string, std::pair<int, double>> by;
    FILE* out = file.empty() ? nullptr : std::fopen(file.c_str(), "w");
    int count = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (f.build || f.seconds <= 2 * median) continue;
        ++count;
        auto& b = by[f.screen];
        ++b.first;
        b.second = std::max(b.second, f.seconds);
        if (out) std::fprintf(out, "%zu %.3f %.3f %s\n", i, f.seconds * 1e3, f.draw * 1e3, f.screen.c_str());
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

// Three sessions, drawn or not, and the figure of their frames.
void measureSessions(benchmark::State& state, bool drawn) {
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
        // A new renderer per session: a first launch has no picture of its own yet.
        std::unique_ptr<TimedFrame> frame;
        if (drawn) {
            frame = std::make_unique<TimedFrame>();
            if (!frame->ok()) {
                state.SkipWithError("no software renderer");
                return;
            }
        }
        Session st = playSession(c.file, frame.get());
        int builds = 0, undrawn = 0;
        for (const Frame& f : st.frames) {
            builds += f.build;
            // Every frame stepped with a scene on stage draws (the boot scene's build is before
            // the first step).
            undrawn += drawn && !f.drawn && &f != &st.frames.front();
        }
        const char* fault = !st.results                 ? "the level did not reach its results"
                            : st.throws == 0            ? "no apple was thrown"
                            : builds < 6                ? "a screen did not load"
                            : undrawn > 0               ? "a frame was not drawn"
                            : drawn && !st.resultsShown ? "the results were not drawn"
                                                        : nullptr;
        if (fault) {
            state.SkipWithError(fault);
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
    double longest = 0, build = 0, longestDraw = 0;
    std::string where;
    for (const Frame& f : frames) {
        if (f.build) {
            build = std::max(build, f.seconds);
            continue;
        }
        sorted.push_back(f.seconds);
        if (f.seconds > longest) {
            longest = f.seconds;
            longestDraw = f.draw;
            where = f.screen;
        }
    }
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    char note[400];
    if (drawn)
        std::snprintf(note, sizeof note,
                      "%s, every frame drawn into a 1136 x 640 software frame, each frame's least time "
                      "over %zu sessions: longest frame %.3f ms (%s; of it drawing %.3f ms), median frame "
                      "%.3f ms; the longest screen build %.1f ms; ",
                      c.file.c_str(), runs.size(), longest * 1e3, where.c_str(), longestDraw * 1e3,
                      median * 1e3, build * 1e3);
    else
        std::snprintf(note, sizeof note,
                      "%s, the update alone (no renderer), each frame's least time over %zu sessions: "
                      "longest frame %.3f ms (%s), median frame %.4f ms; the longest screen build %.1f ms; ",
                      c.file.c_str(), runs.size(), longest * 1e3, where.c_str(), median * 1e3, build * 1e3);
    std::string file;
    if (const char* path = std::getenv("NOCTELLE_BENCH_SLOW_FRAMES"))
        file = drawn ? path : std::string(path) + ".update";
    recordFigure(drawn ? "longest_frame_over_median" : "longest_update_over_median", longest / median,
                 note + slowFrames(frames, median, file));
}

void BM_SessionUpdate(benchmark::State& state) {
    measureSessions(state, false);
}

void BM_SessionDrawn(benchmark::State& state) {
    measureSessions(state, true);
}

} // namespace

BENCHMARK(BM_SessionUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SessionDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace bench
} // namespace noctelle
