#include "tools/LabPlay.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "content/ContentPaths.h"
#include "core/AppDelegate.h"
#include "core/JsonText.h"
#include "core/Singleton.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "host/GameStart.h"
#include "host/HostOptions.h"
#include "tools/LabSolvePool.h"

namespace noctelle {

const char* const kLabPlayUsage =
    "LEVEL [[--pan DX,DY] --shot ANGLE,POWER]... [--thrower INDEX,ANGLE,POWER]... "
    "[--assets DIR] [--seed N] [--max-seconds S]";

namespace {

const float kFrame = 1.f / 60.f;
// Shot and thrower angles are turned to radians in single precision.
const float kShotDegToRad = kPi / 180.f;
// Frames of a drag between the press on the apple and the release.
const int kDragMoves = 8;
const int kTouchId = 0;
// A level whose last nuisance has gone and that has not ended this long after never will.
const uint64_t kEndlessFrames = 20 * 60;

const char* const kHelp =
    "Plays LEVEL headless, in normal play, in a throw-away data folder, and prints one JSON\n"
    "object: level, won, ended, stars, score, shotsUsed, frames, seconds, destroyed.\n"
    "\n"
    "  LEVEL                     a level file name of the assets (M01_01.xml), or a path to a\n"
    "                            level file (it is played as a downloaded level)\n"
    "  --shot ANGLE,POWER        one throw, fired as soon as an apple waits: a drag from the apple\n"
    "                            towards ANGLE (degrees counter-clockwise from the right), long\n"
    "                            enough for POWER (1 to 5). Repeat for more throws, in order.\n"
    "  --pan DX,DY               before the next --shot, drag the view by DX,DY (design units,\n"
    "                            as the finger moves: negative DX looks further right) from a free\n"
    "                            part of the screen; the throw then aims from the panned view\n"
    "  --thrower INDEX,ANGLE,POWER\n"
    "                            before the first throw, turn the editable thrower at element\n"
    "                            INDEX to ANGLE (body angle in degrees counter-clockwise) and set\n"
    "                            its power, snapped to its notches and limits, as a restart keeps\n"
    "                            them. Repeatable.\n"
    "  --assets DIR              the game's assets (default: found like the game finds them)\n"
    "  --seed N                  seed of the random source\n"
    "  --max-seconds S           stop after S seconds of game time (default 120)\n";

bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

// "a,b[,c]" into exactly `count` numbers.
bool parseList(const std::string& s, size_t count, std::vector<float>& out) {
    out.clear();
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ',')) {
        float v;
        if (!parseFloat(part, v)) return false;
        out.push_back(v);
    }
    return out.size() == count && (s.empty() || s.back() != ',');
}

GameScene* runningLevel() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return nullptr;
    for (eng::Node* n : scene->getChildren())
        if (auto* level = dynamic_cast<GameScene*>(n)) return level;
    return nullptr;
}

// Steps frames until `done` or `limit` frames have passed; true when done.
template <class F> bool stepUntil(F done, int limit, uint64_t& frames) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        eng::Director::instance().step(kFrame);
        ++frames;
    }
    return done();
}

// Through the loading scene to the level scene, as the level selector does.
GameScene* openLevel(const std::string& name, uint64_t& frames, std::ostream& err) {
    const std::string failure = AppDelegate::openLevel(name, false);
    if (!failure.empty()) {
        err << "noctelle-lab: " << failure << "\n";
        return nullptr;
    }
    // The loading scene comes first and takes the place of a level that was running; the new
    // level scene is the next one seen. (Comparing with the old scene's address would not do: the
    // new one may be built where the old one was.)
    stepUntil([&] { return runningLevel() == nullptr; }, 120, frames);
    GameScene* level = nullptr;
    stepUntil([&] { return (level = runningLevel()) != nullptr; }, 120, frames);
    if (!level) {
        err << "noctelle-lab: the level scene of " << name << " did not open\n";
        return nullptr;
    }
    return level;
}

float bodyAngle(GameElement* e) {
    return e->getBody() ? e->getBody()->GetAngle() : 0.f;
}

// The accessory records of --thrower, snapped as the player's own edits would be.
bool recordThrowers(GameScene* level, const std::vector<LabThrower>& throwers, std::ostream& err) {
    Singleton* state = Singleton::getInstance();
    state->cleanAccessoriesDatas();
    for (const LabThrower& t : throwers) {
        if (t.index < 0 || t.index >= static_cast<int>(level->Elements.size())) {
            err << "noctelle-lab: --thrower " << t.index << ": the level has no element of that index\n";
            return false;
        }
        GameElement* e = level->Elements[t.index];
        const struct_throw d = e->getGEThrowDatas();
        if (e->getGEType() != GETypeThrower || !e->canEditParams()) {
            err << "noctelle-lab: --thrower " << t.index << ": that element is not an editable thrower\n";
            return false;
        }
        float angle = bodyAngle(e);
        if (d.EditAngle) {
            angle = GameScene::snapAngleWithinLimits(t.angleDegrees * kShotDegToRad, d);
        }
        float power = d.Power;
        if (d.EditPower) {
            power = std::min(std::max(t.power, d.MinPower), d.MaxPower);
            power = GameScene::snapToNotch(power, d.MinPower, d.PowerDelta, d.MaxPower);
        }
        state->saveAccessoryDatas(GETypeThrower, t.index, power, angle);
    }
    state->setIGInitAccessoriesDatas(true);
    return true;
}

// Frames of a camera drag between press and release.
const int kPanMoves = 10;

// A point of the view where a press drags the camera: not in the owl's zone, on no thrower the
// player can edit, clear of the HUD strip.
eng::Vec2 panStart(GameScene* level) {
    const eng::Vec2 layer = level->ElementLayer->getPosition();
    for (float y = 320.f; y >= 80.f; y -= 80.f) {
        for (float x = 620.f; x <= 1080.f; x += 40.f) {
            for (float sx : {x, 1256.f - x}) { // from the middle outwards, both sides
                const eng::Vec2 p(sx, y);
                const eng::Vec2 local = p - layer;
                if (level->PlayerTouchZone && level->PlayerTouchZone->boundingBox().containsPoint(local))
                    continue;
                bool onThrower = false;
                for (auto& e : level->Elements)
                    if (e->canEditParams() && !e->getGEMovable() && e->boundingBox().containsPoint(local))
                        onThrower = true;
                if (!onThrower) return p;
            }
        }
    }
    return eng::Vec2(620.f, 560.f);
}

// One throw: press on the waiting apple, drag towards the angle, release.
void fire(GameScene* level, const LabShot& shot, uint64_t& frames) {
    if (shot.pans()) labPan(level, shot.panX, shot.panY, frames);
    GameElement* apple = level->Elements[level->ProjectileIndex];
    const b2Vec2 p = apple->getBody()->GetPosition();
    const eng::Vec2 from = level->ElementLayer->getPosition() + eng::Vec2(p.x, p.y) * kPixelsPerMeter;
    const float a = shot.angleDegrees * kShotDegToRad;
    const eng::Vec2 to = from + eng::Vec2(std::cos(a), std::sin(a)) * labDragLength(shot.power);
    eng::Director& d = eng::Director::instance();
    d.queueTouch(eng::TouchPhase::Began, kTouchId, from);
    d.step(kFrame);
    ++frames;
    for (int i = 1; i <= kDragMoves; ++i) {
        d.queueTouch(eng::TouchPhase::Moved, kTouchId, from + (to - from) * (float(i) / kDragMoves));
        d.step(kFrame);
        ++frames;
    }
    d.queueTouch(eng::TouchPhase::Ended, kTouchId, to);
    d.step(kFrame);
    ++frames;
}

bool appleWaits(GameScene* level) {
    return level->ProjectileReady && level->TouchAllowed && !level->TouchActive && !level->PauseShown &&
           !level->TutorialBlocksTouch && !level->LevelOver && level->ProjectileIndex >= 0 &&
           level->ProjectileIndex < static_cast<int>(level->Elements.size()) &&
           level->Elements[level->ProjectileIndex]->getBody();
}

// The level file to play: a path is copied where downloaded levels live, so the game reads it
// before any shipped file of the same name.
bool installLevel(const std::string& level, std::string& name, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (level.find('/') == std::string::npos || !fs::is_regular_file(level, ec)) {
        name = level;
        return true;
    }
    name = fs::path(level).filename().string();
    const fs::path target = downloadedLevelPath(name);
    fs::create_directories(target.parent_path(), ec);
    if (ec || !fs::copy_file(level, target, fs::copy_options::overwrite_existing, ec)) {
        err << "noctelle-lab: cannot copy " << level << " into the data folder\n";
        return false;
    }
    return true;
}

int liveNuisances(GameScene* level) {
    int n = 0;
    for (int i : level->NuisanceIndexes)
        if (i >= 0 && i < static_cast<int>(level->Elements.size()) && !level->Elements[i]->getGEIsDestroyed())
            ++n;
    return n;
}

// Final state of the run.
void fillOutcome(GameScene* level, const std::string& name, bool ended, uint64_t frames, LabOutcome& out) {
    out.level = name;
    out.ended = ended;
    out.won = ended && level->LevelWon;
    out.stars = ended ? Singleton::getInstance()->getIGStarsCount() : 0;
    out.score = level->Score;
    out.shotsUsed = level->ShotsUsed;
    out.frames = frames;
    out.appleWaits = !ended && appleWaits(level);
    out.endless = !ended && liveNuisances(level) == 0;
    out.nuisances = static_cast<int>(level->NuisanceIndexes.size());
    out.nuisancesLeft = liveNuisances(level);
    out.destroyed.clear();
    for (size_t i = 0; i < level->Elements.size(); ++i)
        if (level->Elements[i]->getGEIsDestroyed()) out.destroyed.push_back(static_cast<int>(i));
    out.bodies = labBodies(*level);
}

} // namespace

std::vector<LabBody> labBodies(GameScene& level) {
    std::vector<LabBody> v;
    for (size_t i = 0; i < level.Elements.size(); ++i) {
        GameElement* e = level.Elements[i];
        b2Body* b = e->getBody();
        if (!b) continue;
        LabBody o;
        o.index = static_cast<int>(i);
        o.type = e->getGEType();
        o.x = b->GetPosition().x;
        o.y = b->GetPosition().y;
        o.angle = b->GetAngle();
        o.vx = b->GetLinearVelocity().x;
        o.vy = b->GetLinearVelocity().y;
        o.spin = b->GetAngularVelocity();
        o.activated = e->getGEIsActivated();
        o.visible = e->getGEVisible();
        o.destroyed = e->getGEIsDestroyed();
        o.damage = e->getGECurrentDamagesPoints();
        o.hitPoints = e->getGEInitHitPoints();
        v.push_back(o);
    }
    return v;
}

std::string labOutcomeJson(const LabOutcome& r) {
    char seconds[32]; // six significant digits, as the lab has always printed them
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(r.frames) / 60.0);
    char bodies[17]; // every body's final state, bit for bit
    std::snprintf(bodies, sizeof bodies, "%016llx", static_cast<unsigned long long>(hashBodies(r.bodies)));
    JsonArray destroyed;
    for (int index : r.destroyed)
        destroyed.num(index);
    return JsonObject()
        .str("level", r.level)
        .flag("won", r.won)
        .flag("ended", r.ended)
        .num("stars", r.stars)
        .num("score", r.score)
        .num("shotsUsed", r.shotsUsed)
        .num("frames", static_cast<long long>(r.frames))
        .raw("seconds", seconds)
        .raw("destroyed", destroyed.done())
        .str("bodies", bodies)
        .done();
}

LabGame::LabGame() = default;

LabGame::~LabGame() {
    keptTextures_.clear();
    if (data_.empty()) return; // never started
    shutDownGame();
    quitGame(app_);
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
}

int LabGame::start(const std::string& assets, std::ostream& err) {
    if (started_) return 0;
    // A throw-away data folder: the player's own progress is never read nor touched.
    char tmpl[] = "/tmp/noctelle-lab-XXXXXX";
    const char* data = mkdtemp(tmpl);
    if (!data) {
        err << "noctelle-lab: cannot make a data folder in /tmp\n";
        return 1;
    }
    data_ = data;

    HostOptions host;
    // The game resolves its files against the root: it must not depend on where we run from.
    std::error_code ec;
    host.assets = assets.empty() ? "" : std::filesystem::absolute(assets, ec).lexically_normal().string();
    host.data = data_;
    host.lang = "en";
    host.headless = true;
    std::string error;
    switch (prepareGame(host, error)) {
    case StartResult::BadOption:
        err << "noctelle-lab: " << error << "\n";
        return 2;
    case StartResult::Failed:
        err << "noctelle-lab: " << error << "\n";
        return 1;
    case StartResult::Ok:
        break;
    }
    if (!error.empty()) err << "noctelle-lab: " << error << "\n";
    error.clear();
    if (!launchGame(createGameApplication, app_, error)) {
        err << "noctelle-lab: " << error << "\n";
        return 1;
    }
    started_ = true;
    uint64_t bootFrames = 0;
    // The boot screen reads the world catalogue (and writes a first run's progress) first.
    stepUntil([] { return Singleton::getInstance()->getInitDatasDone(); }, 60, bootFrames);
    return 0;
}

int LabGame::play(const LabPlayOptions& o, LabOutcome& out, std::ostream& err, LabWatcher* watcher) {
    out = LabOutcome();
    if (!started_ || !app_) {
        err << "noctelle-lab: the game is not started\n";
        return 1;
    }
    std::string name;
    if (!installLevel(o.level, name, err)) return 1;
    Singleton::getInstance()->setIGInitAccessoriesDatas(false);
    Singleton::getInstance()->cleanAccessoriesDatas();
    uint64_t frames = 0;
    // The random source starts over for every play, so that a run never depends on the plays
    // before it (0 is the engine's own default seed).
    const uint32_t seed = o.hasSeed ? o.seed : 0;
    eng::seedRandom(seed);
    eng::Ptr<GameScene> level(openLevel(name, frames, err));
    if (!level) return 1;
    if (level->PlayerIndex == -1) {
        err << "noctelle-lab: " << name << " cannot be played: it could not be read or has no owl\n";
        return 1;
    }
    if (!o.throwers.empty()) {
        if (!recordThrowers(level, o.throwers, err)) return 2;
        // Started again, as a restart does, so that the level applies the records itself.
        eng::seedRandom(seed);
        level = openLevel(name, frames, err);
        if (!level) return 1;
    }
    // Pictures stay loaded from one play to the next: the loading scene lets go of every texture
    // no node holds, and decoding them again would cost more than playing.
    eng::TextureCache& textures = eng::TextureCache::instance();
    for (const std::string& key : textures.keys())
        if (eng::Texture* t = textures.textureForKey(key))
            keptTextures_.emplace(t, eng::Ptr<eng::Texture>(t));
    if (watcher) watcher->levelOpened(*level);

    // Play is counted from the level scene on stage.
    frames = 0;
    const uint64_t limit = static_cast<uint64_t>(std::max(0.f, o.maxSeconds) * 60.f + 0.5f);
    size_t next = 0;
    auto ended = [&] { return level->LevelOver && !level->SimulationRunning; };
    uint64_t clearedAt = 0; // frame the last nuisance was seen gone
    uint64_t lastRelease = 0;
    const uint64_t afterLast =
        o.secondsAfterLastShot < 0.f ? 0 : static_cast<uint64_t>(o.secondsAfterLastShot * 60.f + 0.5f);
    while (frames < limit && !ended()) {
        if (o.secondsAfterLastShot >= 0.f && !o.shots.empty() && next == o.shots.size() &&
            frames - lastRelease >= afterLast)
            break;
        if (o.stopWhenAppleWaits && next == o.shots.size() && liveNuisances(level) == 0) {
            if (!clearedAt)
                clearedAt = frames + 1;
            else if (frames + 1 - clearedAt > kEndlessFrames)
                break;
        }
        const bool waits = appleWaits(level);
        if (next < o.shots.size() && waits) {
            if (watcher) watcher->shotFired(*level, next);
            fire(level, o.shots[next++], frames);
            lastRelease = frames;
        } else if (o.stopWhenAppleWaits && next == o.shots.size() && waits && liveNuisances(level) > 0) {
            break;
        } else {
            eng::Director::instance().step(kFrame);
            ++frames;
        }
        if (watcher) watcher->frameStepped(*level);
    }
    fillOutcome(level, name, ended(), frames, out);
    out.shotsFired = static_cast<int>(next);
    return 0;
}

void labPan(GameScene* level, float dx, float dy, uint64_t& frames) {
    const eng::Vec2 from = panStart(level);
    const eng::Vec2 by(dx, dy);
    eng::Director& d = eng::Director::instance();
    d.queueTouch(eng::TouchPhase::Began, kTouchId, from);
    d.step(kFrame);
    ++frames;
    for (int i = 1; i <= kPanMoves; ++i) {
        d.queueTouch(eng::TouchPhase::Moved, kTouchId, from + by * (float(i) / kPanMoves));
        d.step(kFrame);
        ++frames;
    }
    d.queueTouch(eng::TouchPhase::Ended, kTouchId, from + by);
    d.step(kFrame);
    ++frames;
}

float labDragLength(float power) {
    // The shot's power is 1 at the dead zone's edge (66) and grows by 1 every 70 units; a drag of
    // exactly 66 throws nothing, so the weakest shot reaches just past it.
    return std::max(66.f + (power - 1.f) * 70.f, 66.01f);
}

bool parseLabPlayArgs(const std::vector<std::string>& args, LabPlayOptions& out, std::string& error) {
    out = LabPlayOptions();
    std::vector<float> v;
    bool panWaits = false; // a --pan given, its --shot not yet
    float panX = 0.f, panY = 0.f;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string val;
        if (a == "--help" || a == "-h") {
            out.help = true;
            return true;
        } else if (a == "--shot") {
            if (!value(val)) return false;
            if (!parseList(val, 2, v)) return error = "--shot takes ANGLE,POWER, not '" + val + "'", false;
            if (v[1] < 1.f || v[1] > 5.f)
                return error = "--shot power must be between 1 and 5, not '" + val + "'", false;
            LabShot shot;
            shot.angleDegrees = v[0];
            shot.power = v[1];
            if (panWaits) {
                shot.panX = panX;
                shot.panY = panY;
                panWaits = false;
            }
            out.shots.push_back(shot);
        } else if (a == "--pan") {
            if (!value(val)) return false;
            if (!parseList(val, 2, v) || std::fabs(v[0]) > 100000.f || std::fabs(v[1]) > 100000.f)
                return error = "--pan takes DX,DY, not '" + val + "'", false;
            if (panWaits) return error = "two --pan before one --shot", false;
            panWaits = true;
            panX = v[0];
            panY = v[1];
        } else if (a == "--thrower") {
            if (!value(val)) return false;
            if (!parseList(val, 3, v) || v[0] != std::floor(v[0]) || v[0] < 0.f || v[0] > 1e6f)
                return error = "--thrower takes INDEX,ANGLE,POWER, not '" + val + "'", false;
            out.throwers.push_back({static_cast<int>(v[0]), v[1], v[2]});
        } else if (a == "--assets") {
            if (!value(out.assets)) return false;
            if (out.assets.empty()) return error = "--assets needs a folder", false;
        } else if (a == "--seed") {
            if (!value(val)) return false;
            char* end = nullptr;
            const unsigned long long s = std::strtoull(val.c_str(), &end, 10);
            if (val.empty() || val[0] == '-' || end != val.c_str() + val.size() || s > 0xffffffffull)
                return error = "--seed takes a number 0..4294967295, not '" + val + "'", false;
            out.hasSeed = true;
            out.seed = static_cast<uint32_t>(s);
        } else if (a == "--max-seconds") {
            if (!value(val)) return false;
            float s;
            if (!parseFloat(val, s) || s < 0.f || s > 86400.f)
                return error = "--max-seconds takes seconds of game time (0 to 86400), not '" + val + "'",
                       false;
            out.maxSeconds = s;
        } else if (!a.empty() && a[0] == '-') {
            return error = "unknown option " + a, false;
        } else if (out.level.empty()) {
            out.level = a;
        } else {
            return error = "one level at a time ('" + out.level + "' and '" + a + "')", false;
        }
    }
    if (out.level.empty()) return error = "which level? (noctelle-lab play LEVEL ...)", false;
    if (panWaits) return error = "a --pan goes before the --shot it comes before", false;
    return true;
}

int runLabPlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    LabPlayOptions o;
    std::string error;
    if (!parseLabPlayArgs(args, o, error)) {
        err << "noctelle-lab play: " << error << "\nusage: noctelle-lab play " << kLabPlayUsage << "\n";
        return 2;
    }
    if (o.help) {
        out << "usage: noctelle-lab play " << kLabPlayUsage << "\n\n" << kHelp;
        return 0;
    }

    LabGame game;
    int code = game.start(o.assets, err);
    if (code != 0) return code;
    LabOutcome outcome;
    code = game.play(o, outcome, err);
    if (code == 0) out << labOutcomeJson(outcome) << "\n";
    return code;
}

} // namespace noctelle
