/*
 * Plays the game at random for a set amount of game time and reports what happened as JSON.
 * Monkey::run draws one weighted action after another; the actions queue input or call the driver
 * hooks, then let time pass through frames(). That method alone steps the director, and it also
 * spends the budget, relaunches an ended game and has noteScene record screen changes and memory.
 * The choices come from the engine's random source, so its seed decides the run.
 */
#include "host/Monkey.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <vector>

#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/JsonText.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/sdl/AppLifecycle.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "host/DriverJson.h"
#include "host/HostOptions.h"

namespace noctelle {

namespace {

// A fixed step, independent of the clock. Monkey::run turns seconds into frames with the same 60,
// so the two must change together.
constexpr float kFrameDt = 1.f / 60.f;
constexpr int kTouchId = 0;
constexpr int kSecondTouchId = 1;
// Scene ids the loading scene knows, and one past each end (which leave the loading screen up).
constexpr int kLowestSceneId = 0;
constexpr int kHighestSceneId = 15;

float randomIn(float lo, float hi) {
    return lo + (hi - lo) * eng::random01();
}

// One hidden ancestor hides the node. Position is not tested, so a visible item beyond the
// screen's edge still passes.
bool shownOnScreen(eng::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Centres, in design units, of the enabled menu items that can be seen.
std::vector<eng::Vec2> buttonCentres() {
    std::vector<eng::Vec2> out;
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return out;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (!n->isVisible()) return;
        if (auto* item = dynamic_cast<eng::MenuItem*>(n)) {
            if (item->isEnabled() && item->getParent() && shownOnScreen(item)) {
                eng::Rect r = item->rect();
                // The item's rectangle is in its parent's coordinates, so the parent does the
                // conversion; this is why an item without a parent is skipped.
                out.push_back(item->getParent()->convertToWorldSpace(eng::Vec2(r.midX(), r.midY())));
            }
        }
        for (eng::Node* c : n->getChildren())
            walk(c);
    };
    walk(scene);
    return out;
}

// Looks at the scene's direct children only, where a GameScene layer sits inside the scene that
// wraps it.
GameScene* runningLevel() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene) return nullptr;
    for (eng::Node* c : scene->getChildren())
        if (auto* level = dynamic_cast<GameScene*>(c)) return level;
    return nullptr;
}

// Where the waiting apple is on screen, when a level shows one.
bool applePosition(eng::Vec2& at) {
    GameScene* level = runningLevel();
    if (!level || level->ProjectileIndex < 0 || size_t(level->ProjectileIndex) >= level->Elements.size())
        return false;
    GameElement* apple = level->Elements[size_t(level->ProjectileIndex)].get();
    if (!apple || !apple->getParent()) return false;
    at = apple->getParent()->convertToWorldSpace(apple->getPosition());
    return true;
}

eng::Vec2 anywhere() {
    // Now and then a little off the design area, as a finger on a letterbox border would be.
    if (eng::randomInt(0, 19) == 0) return eng::Vec2(randomIn(-60.f, 1196.f), randomIn(-60.f, 700.f));
    return eng::Vec2(randomIn(0.f, 1136.f), randomIn(0.f, 640.f));
}

// Seven times in ten a button, if there is one. With no buttons the first draw is skipped, so the
// screen's content also affects how the random sequence is used up.
eng::Vec2 aButtonOrAnywhere() {
    std::vector<eng::Vec2> buttons = buttonCentres();
    if (!buttons.empty() && eng::randomInt(0, 9) < 7)
        return buttons[size_t(eng::randomInt(0, int(buttons.size()) - 1))];
    return anywhere();
}

std::string countsJson(const std::map<std::string, int>& counts) {
    JsonObject o;
    for (const auto& kv : counts)
        o.num(kv.first, kv.second);
    return o.done();
}

} // namespace

// "seconds" is the time asked for and "frames" what was really stepped, so a run that stopped
// early shows as fewer than 60 frames per second asked.
std::string MonkeyReport::json(uint32_t seed, double seconds) const {
    const std::string rss = JsonObject()
                                .num("start", rssStart)
                                .num("firstQuarter", rssFirstQuarter())
                                .num("lastQuarter", rssLastQuarter())
                                .num("maxLevel", rssMaxLevel())
                                .done();
    return JsonObject()
        .raw("monkey", JsonObject()
                           .num("seed", seed)
                           .number("seconds", seconds)
                           .num("frames", static_cast<long long>(frames))
                           .raw("actions", countsJson(actions))
                           .raw("scenes", countsJson(scenes))
                           .num("levels", levels)
                           .num("relaunches", relaunches)
                           .raw("rssKiB", rss)
                           .done())
        .done();
}

namespace {
// The caller keeps from + count within the list. The mean is cut to a whole number, and an empty
// range gives 0.
long meanOf(const std::vector<long>& v, size_t from, size_t count) {
    if (count == 0) return 0;
    long long sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += v[i];
    return long(sum / (long long)count);
}
} // namespace

// With 10 samples the quarter is 10 / 4 = 2, the first two levels; with 3 it is raised to 1. No
// samples give 0. Set against the last quarter, it shows whether memory grew over the run.
long MonkeyReport::rssFirstQuarter() const {
    size_t n = rssAtLevels.empty() ? 0 : std::max<size_t>(1, rssAtLevels.size() / 4);
    return meanOf(rssAtLevels, 0, n);
}

long MonkeyReport::rssLastQuarter() const {
    size_t n = rssAtLevels.empty() ? 0 : std::max<size_t>(1, rssAtLevels.size() / 4);
    // Same quarter size taken from the end: 10 samples use indices 8 and 9. A single sample serves
    // as both quarters.
    return meanOf(rssAtLevels, rssAtLevels.size() - n, n);
}

long MonkeyReport::rssMaxLevel() const {
    long m = 0;
    for (long v : rssAtLevels)
        m = std::max(m, v);
    return m;
}

// The second field of statm is the resident size in pages, counted here as 4 KiB each: 2500 pages
// give 10000. Where the file cannot be read the answer is 0.
long Monkey::residentKiB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? resident * 4 : 0;
}

MonkeyReport Monkey::run(double seconds) {
    report_ = MonkeyReport();
    report_.rssStart = residentKiB();
    // Rounds to the nearest frame: 10 seconds give 600, 1.01 seconds give 61.
    budget_ = seconds > 0 ? uint64_t(seconds * 60.0 + 0.5) : 0;
    lastScene_.clear();
    lastSceneObject_ = nullptr;
    while (budget_ > 0) {
        // The limits below are cumulative, out of 100: tap 35, drag 20, back 8, pause 20,
        // lifecycle 2, gotoScene 7, openLevel 8. Whatever is picked must call frames() for at
        // least one frame, or the loop might not end.
        int pick = eng::randomInt(0, 99);
        if (pick < 35)
            tap();
        else if (pick < 55)
            drag();
        else if (pick < 63) {
            ++report_.actions["back"];
            eng::Director::instance().queueBackKey();
            frames(1);
        } else if (pick < 83)
            pause();
        else if (pick < 85)
            lifecycle();
        else if (pick < 92)
            gotoScene();
        else
            openLevel();
        // With a relaunch handler the ended game is left to the next frames() call, which starts
        // it again.
        if (!relaunch_ && eng::Director::instance().isEnded()) break;
    }
    // A finger still down goes up, so the last screen sees a whole touch.
    if (touching_) touch(int(eng::TouchPhase::Cancelled), 0, 0);
    return report_;
}

// Steps up to n frames, fewer when the budget runs out, so an action can be cut short midway. The
// end of the game is checked before the step, because an ended director has to be relaunched
// first.
void Monkey::frames(int n) {
    eng::Director& d = eng::Director::instance();
    for (int i = 0; i < n && budget_ > 0; ++i) {
        if (d.isEnded()) {
            // The exit button ends the game: the player opens it again.
            touching_ = false;
            // A missing or failed relaunch empties the budget. That stops this loop, makes later
            // frames() calls of the current action do nothing, and ends run.
            if (!relaunch_ || !relaunch_()) {
                budget_ = 0;
                return;
            }
            ++report_.relaunches;
        }
        d.step(kFrameDt);
        --budget_;
        ++report_.frames;
        noteScene();
    }
}

// Runs after each step but counts a screen once per visit, when the scene pointer changes. The old
// pointer is only compared, never followed, since its scene may be gone. Entering a level also
// takes one memory sample, so rssAtLevels and levels grow together.
void Monkey::noteScene() {
    eng::Scene* s = eng::Director::instance().runningScene();
    if (s == lastSceneObject_) return;
    lastSceneObject_ = s;
    lastScene_ = runningSceneClass();
    if (lastScene_.empty()) return;
    ++report_.scenes[lastScene_];
    if (lastScene_ == "GameScene") {
        report_.rssAtLevels.push_back(residentKiB());
        ++report_.levels;
    }
}

// The frame after each queued event keeps a press and its release from falling into the same
// frame. touching_ stays true until Ended or Cancelled.
void Monkey::touch(int phase, float x, float y) {
    auto p = eng::TouchPhase(phase);
    eng::Director::instance().queueTouch(p, kTouchId, eng::Vec2(x, y));
    touching_ = p == eng::TouchPhase::Began || p == eng::TouchPhase::Moved;
    frames(1);
}

void Monkey::tap() {
    ++report_.actions["tap"];
    // Chosen once for both press and release, so the finger does not follow a button that moves
    // meanwhile.
    eng::Vec2 at = aButtonOrAnywhere();
    touch(int(eng::TouchPhase::Began), at.x, at.y);
    frames(eng::randomInt(0, 5));
    touch(int(eng::TouchPhase::Ended), at.x, at.y);
}

void Monkey::drag() {
    ++report_.actions["drag"];
    eng::Vec2 from;
    // When an apple is waiting, eight drags in ten start on it. applePosition may already have
    // filled from, but the other branch overwrites it.
    if (!(applePosition(from) && eng::randomInt(0, 9) < 8)) from = aButtonOrAnywhere();
    // From the apple, mostly a pull backwards and down, the way a throw is aimed.
    eng::Vec2 to = eng::randomInt(0, 3) == 0
                       ? anywhere()
                       : eng::Vec2(from.x - randomIn(-80.f, 300.f), from.y - randomIn(-150.f, 200.f));
    int moves = eng::randomInt(2, 40);
    // Now and then a second finger lands, or the back key is pressed, in the middle of the drag.
    int interrupt = eng::randomInt(0, 9) == 0 ? eng::randomInt(1, moves) : 0;
    bool withBack = eng::randomInt(0, 1) == 0;
    touch(int(eng::TouchPhase::Began), from.x, from.y);
    for (int i = 1; i <= moves && budget_ > 0; ++i) {
        // Reaches exactly 1 on the last move, so the drag ends at to: with 4 moves k is 0.25, 0.5,
        // 0.75, 1.
        float k = float(i) / float(moves);
        touch(int(eng::TouchPhase::Moved), from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k);
        if (i != interrupt) continue;
        if (withBack) {
            ++report_.actions["backDuringDrag"];
            eng::Director::instance().queueBackKey();
        } else {
            ++report_.actions["secondFinger"];
            eng::Vec2 at = aButtonOrAnywhere();
            eng::Director::instance().queueTouch(eng::TouchPhase::Began, kSecondTouchId, at);
            // Gives the second finger's press a frame of its own before it lifts.
            frames(1);
            eng::Director::instance().queueTouch(eng::TouchPhase::Ended, kSecondTouchId, at);
        }
        frames(1);
    }
    bool cancelled = eng::randomInt(0, 9) == 0;
    touch(int(cancelled ? eng::TouchPhase::Cancelled : eng::TouchPhase::Ended), to.x, to.y);
}

void Monkey::pause() {
    ++report_.actions["pause"];
    // Mostly short; sometimes long enough for a level to play out or a screen to time out.
    frames(eng::randomInt(0, 9) == 0 ? eng::randomInt(300, 1200) : eng::randomInt(5, 120));
}

void Monkey::lifecycle() {
    ++report_.actions["background"];
    eng::AppLifecycle::instance().enterBackground();
    touching_ = false; // going away cancels the touches in progress
    frames(eng::randomInt(1, 30));
    // Called even when the budget ran out in the background, so the game is not left there.
    eng::AppLifecycle::instance().enterForeground();
    frames(1);
}

void Monkey::gotoScene() {
    const auto& hook = eng::DriverHooks::instance().gotoHook();
    // Without a hook the turn becomes a pause, which still spends frames and is counted as one.
    if (!hook) return pause();
    ++report_.actions["goto"];
    hook(eng::randomInt(kLowestSceneId, kHighestSceneId));
    frames(eng::randomInt(1, 60));
}

void Monkey::openLevel() {
    const auto& hook = eng::DriverHooks::instance().openLevelHook();
    WorldTable* table = WorldTable::sharedWorldTable();
    // The count tests come before the draws because an empty table would ask for an index between
    // 0 and -1. The fallback may pass on from gotoScene to pause, and "openLevel" is not counted
    // then.
    if (!hook || table->getWorldsCount() == 0) return gotoScene();
    WorldObject* world = table->getWorldAtIndex(eng::randomInt(0, table->getWorldsCount() - 1));
    if (!world || world->getLevelsCount() == 0) return gotoScene();
    ++report_.actions["openLevel"];
    std::string level = world->getLevelAtIndex(eng::randomInt(0, world->getLevelsCount() - 1));
    hook(level, eng::randomInt(0, 4) == 0);
    frames(eng::randomInt(1, 60));
}

int runMonkey(const HostOptions& opt, eng::Application& app, std::ostream& out) {
    eng::Director& d = eng::Director::instance();
    const eng::Size frame = d.getFrameSize();
    // The relaunch repeats the launch on the same application object. The frame size is copied
    // beforehand and set again after the reset, before the launch handler runs. The random source
    // is not reseeded, so the sequence carries on.
    Monkey monkey([&app, frame] {
        eng::Director& director = eng::Director::instance();
        director.reset();
        director.setFrameSize(frame);
        eng::AppLifecycle::instance().reset();
        return app.applicationDidFinishLaunching();
    });
    MonkeyReport report = monkey.run(opt.monkeySeconds);
    out << report.json(opt.seed, opt.monkeySeconds) << std::endl;
    // A relaunch that fails shortens the run but does not change the exit code.
    return 0;
}

} // namespace noctelle
