// What every benchmark of the game needs: the shipped content as resource root, a scratch
// writable folder with its own settings store, the game state in normal play, the choice of
// the shipped level to measure, the generated stress level, and a level put on stage and
// played with real touches. Used by the benchmark programs of bench/ only.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Vec2.h"

namespace noctelle {

class GameScene;

namespace bench {

// Seconds of the steady clock since `t0`.
inline double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sets the process up once (idempotent): assets, scratch folder, settings store, language,
// seed, the world catalogue. False when the shipped assets cannot be found.
bool setUp();
// The shipped assets folder and the scratch folder (ends with '/').
const std::string& assetsDir();
const std::string& scratchDir();

// The shipped level with the most bodies (placed elements that are not decor; ties go to the
// one with more entries, then to the later name). When no shipped level exists yet, the test
// fixtures' play levels are used instead (and `fixture` says so).
struct LevelChoice {
    std::string file;     // level file name, "M01_10.xml"
    std::string root;     // resource root it is read from
    int bodies = 0;       // placed elements with a body
    int elements = 0;     // every placed entry, decor included
    bool fixture = false; // taken from the test fixtures
};
LevelChoice largestShippedLevel();

// Reads content from another resource root for as long as it lives (the fixture levels).
class RootScope {
  public:
    explicit RootScope(const std::string& root);
    ~RootScope();
    RootScope(const RootScope&) = delete;
    RootScope& operator=(const RootScope&) = delete;

  private:
    std::string previous_;
};

// Writes the stress level (owl, floor, `dynamicCount` dynamic elements made from the shipped
// element files) as a downloaded level in the scratch folder; returns its file name.
std::string writeStressLevel(int dynamicCount);

// The running scene's layer of class L, nullptr when another screen is on stage.
template <class L> L* layerOnStage() {
    eng::Scene* s = eng::Director::instance().runningScene();
    if (!s) return nullptr;
    for (eng::Node* n : s->getChildren())
        if (auto* l = dynamic_cast<L*>(n)) return l;
    return nullptr;
}

// Builds the level scene of `levelFile` the way the loading scene does (state first, then the
// scene) and puts it on stage; one frame runs so that it is entered. nullptr when it fails.
GameScene* openOnStage(const std::string& levelFile);
// The level scene on stage, nullptr when another screen has taken over.
GameScene* levelOnStage();
// Whether the results screen is on stage.
bool resultsOnStage();
// Ends whatever is on stage and empties the engine (actions, timers, caches) between runs.
void closeStage();

// Plays like a patient player: every `period` frames it throws the waiting apple with real
// touches, one event a frame (down on the apple, eight moves by `pull` towards where the owl
// throws, up).
class Player {
  public:
    Player(int period, const eng::Vec2& pull) : period_(period), pull_(pull) {}
    // Queues this frame's touch event, if any; call before each Director step.
    void beforeFrame(GameScene* s);
    int throws() const { return throws_; }

  private:
    int period_;
    eng::Vec2 pull_;
    int frame_ = 0;
    int gesture_ = -1; // frame within the gesture, -1 between gestures
    eng::Vec2 start_;
    int throws_ = 0;
};

} // namespace bench
} // namespace noctelle
