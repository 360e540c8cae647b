// `noctelle-lab play`: plays one level headless, in normal play, in a throw-away data folder,
// firing the given shots through the same touches a player makes (a drag from the waiting apple)
// and printing the outcome as one JSON object. Used by designers and the end-to-end tests; the
// solver and the renderer play through the same LabGame.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ptr.h"
#include "engine/Texture.h"

namespace eng {
class Application;
}

namespace noctelle {

class GameScene;

extern const char* const kLabPlayUsage;

struct LabShot {
    float angleDegrees = 0.f; // counter-clockwise from the right
    float power = 1.f;        // 1 (weakest) to 5 (strongest)
    // A camera drag by (panX, panY) design units on a free part of the screen just before the
    // throw, as a player looks around first; the camera's own limits apply. 0, 0: none.
    float panX = 0.f, panY = 0.f;
    bool pans() const { return panX != 0.f || panY != 0.f; }
};

struct LabThrower {
    int index = -1;           // element index in the level
    float angleDegrees = 0.f; // body angle, counter-clockwise; 0 = as drawn
    float power = 0.f;
};

struct LabPlayOptions {
    std::string level; // a level file name of the assets, or a path to a level file
    std::vector<LabShot> shots;
    std::vector<LabThrower> throwers;
    std::string assets; // "" = found like the game finds them
    bool hasSeed = false;
    uint32_t seed = 0;
    float maxSeconds = 120.f; // of game time
    // Stop as soon as every shot has been fired and the next apple waits while nuisances remain:
    // the state a further shot would start from (the solver's steps). A level whose last
    // nuisance is gone plays on to its end, or 20 s when it does not end (LabOutcome::endless).
    bool stopWhenAppleWaits = false;
    // Stop this long (seconds of game time) after the release of the last shot; < 0: never.
    float secondsAfterLastShot = -1.f;
    bool help = false;
};

// One element's body: metres and radians, as Box2D holds them, with the element's state.
struct LabBody {
    int index = -1;
    int type = 0; // GEType
    float x = 0.f, y = 0.f, angle = 0.f;
    float vx = 0.f, vy = 0.f, spin = 0.f; // linear (m/s) and angular (rad/s) velocity
    bool activated = false, visible = false, destroyed = false;
    float damage = 0.f, hitPoints = 0.f; // taken so far, and what destroys it (-1: nothing)
};

// What one run of a level came to.
struct LabOutcome {
    std::string level; // the level file name played
    bool won = false;
    bool ended = false;      // play over and the outcome saved
    bool appleWaits = false; // stopped with an apple waiting for the next shot
    bool endless = false;    // every nuisance is gone, yet the level has not ended
    int stars = 0;
    int score = 0;
    int shotsUsed = 0;  // apples thrown
    int shotsFired = 0; // --shot entries taken (a throw the owl cannot make still takes one)
    int nuisances = 0;  // in the level
    int nuisancesLeft = 0;
    uint64_t frames = 0;
    std::vector<int> destroyed;  // element indexes, apples included
    std::vector<LabBody> bodies; // every element that still has a body, by index
};

// Looks on while LabGame plays a level (the renderer draws the apples' paths with it).
class LabWatcher {
  public:
    virtual ~LabWatcher() = default;
    // The level scene is on stage, before the first shot.
    virtual void levelOpened(GameScene& level) {}
    // Shot number `shot` (from 0) is about to be fired.
    virtual void shotFired(GameScene& level, size_t shot) {}
    // After every frame of play.
    virtual void frameStepped(GameScene& level) {}
};

// The game started once headless, in a throw-away data folder, to play levels one after the
// other. One per process (the engine is process-wide). Every play is seeded afresh just before
// its level opens, so the same options give the same run however many plays came before.
class LabGame {
  public:
    LabGame();
    ~LabGame(); // shuts the game down and removes the data folder
    LabGame(const LabGame&) = delete;
    LabGame& operator=(const LabGame&) = delete;

    // 0 started; 1 the game could not start; 2 a bad --assets. Messages go to `err`.
    int start(const std::string& assets, std::ostream& err);
    // Plays one level: 0 played (won or not, `out` filled), 1 the level could not be played,
    // 2 a bad --thrower for this level.
    int play(const LabPlayOptions& o, LabOutcome& out, std::ostream& err, LabWatcher* watcher = nullptr);

  private:
    bool started_ = false;
    std::string data_;
    std::unique_ptr<eng::Application> app_;
    std::map<eng::Texture*, eng::Ptr<eng::Texture>> keptTextures_; // see play()
};

// Every element of the level that has a body, by index.
std::vector<LabBody> labBodies(GameScene& level);

// The outcome as `play` prints it: one JSON object, no line end.
std::string labOutcomeJson(const LabOutcome& o);

// Reads the arguments after `play`. False, with the reason in `error`, on a bad argument.
bool parseLabPlayArgs(const std::vector<std::string>& args, LabPlayOptions& out, std::string& error);

// Drags the camera of the level on stage by (dx, dy) the way a finger does: pressed on a free
// part of the view (neither the owl's zone nor a thrower the player can turn), moved in a few
// steps, released. Steps the frames it takes and counts them in `frames`.
void labPan(GameScene* level, float dx, float dy, uint64_t& frames);

// The distance of a drag from the apple that throws with `power` (1 to 5): just outside the dead
// zone for 1, the longest useful drag for 5.
float labDragLength(float power);

// Runs the command: 0 when the level was played (won or not), 1 when it could not be played,
// 2 on a bad argument.
int runLabPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace noctelle
