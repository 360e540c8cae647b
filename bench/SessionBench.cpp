// The smoothness of a session, headless: every frame of the boot, the main menu, the world and
// level selectors, the largest shipped level played to its results, and the next level, timed
// one by one; the figure is the longest frame over the median frame, leaving out the frames in
// which the loading scene builds the next screen (the one wait a player expects).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchEnv.h"
#include "Figures.h"
#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/Splash2Scene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "game/GameScene.h"

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

bool loadingOnStage() {
    eng::Scene* s = eng::Director::instance().runningScene();
    if (!s) return false;
    for (eng::Node* n : s->getChildren())
        if (dynamic_cast<LoadingScene*>(n)) return true;
    return false;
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

struct Session {
    std::vector<double> frames; // seconds, every frame but the loading scene's builds
    std::vector<double> builds; // the loading scene's builds
    std::string longestWhere;   // the screen on stage during the longest frame
    double longest = 0;
    bool results = false;
    int throws = 0;
};

const char* screenName() {
    if (levelOnStage()) return "the level";
    if (resultsOnStage()) return "the results";
    if (loadingOnStage()) return "the loading scene";
    eng::Scene* s = eng::Director::instance().runningScene();
    if (s && !s->getChildren().empty()) {
        static std::string name;
        name = s->getChildren().front()->className();
        return name.c_str();
    }
    return "no screen";
}

// Steps `n` frames (or until `stop` holds), timing each one.
template <class Stop> void run(Session& st, int n, Stop stop, Player* player = nullptr) {
    eng::Director& d = eng::Director::instance();
    for (int i = 0; i < n && !stop(); ++i) {
        const bool loading = loadingOnStage();
        eng::Scene* before = d.runningScene();
        if (player) player->beforeFrame(levelOnStage());
        Clock::time_point t0 = Clock::now();
        d.step(1.f / 60.f);
        double t = std::chrono::duration<double>(Clock::now() - t0).count();
        // The frame that builds the next screen is the loading scene's last: the one after which
        // a scene is waiting to come on stage (it comes at the start of the next step).
        const bool build = loading && d.runningScene() == before && d.nextScene() != nullptr;
        (build ? st.builds : st.frames).push_back(t);
        if (!build && t > st.longest) {
            st.longest = t;
            st.longestWhere = screenName();
        }
    }
}

Session playSession(const std::string& level) {
    Session st;
    closeStage();
    eng::SettingsStore::instance().setBool("FirstBootDone", true);
    Singleton* s = Singleton::getInstance();
    s->setGameMode(GameModeNormal);
    eng::Director::instance().runWithScene(Splash2Scene::scene());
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
    double worst = 0, median = 0, longest = 0, build = 0;
    std::string where;
    for (auto _ : state) {
        Session st = playSession(c.file);
        if (!st.results || st.throws == 0 || st.builds.size() < 5) {
            state.SkipWithError(!st.results
                                    ? "the level did not reach its results"
                                    : (st.throws == 0 ? "no apple was thrown" : "a screen did not load"));
            return;
        }
        std::vector<double> sorted = st.frames;
        std::sort(sorted.begin(), sorted.end());
        const double m = sorted[sorted.size() / 2];
        const double ratio = st.longest / m;
        if (ratio > worst) {
            worst = ratio;
            median = m;
            longest = st.longest;
            where = st.longestWhere;
            build = *std::max_element(st.builds.begin(), st.builds.end());
        }
        state.SetIterationTime(st.longest);
    }
    char note[300];
    std::snprintf(
        note, sizeof note,
        "%s: longest frame %.2f ms (on %s), median frame %.3f ms; the longest loading build %.1f ms",
        c.file.c_str(), longest * 1e3, where.c_str(), median * 1e3, build * 1e3);
    recordFigure("longest_frame_over_median", worst, note);
}

} // namespace

BENCHMARK(BM_Session)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace bench
} // namespace noctelle
