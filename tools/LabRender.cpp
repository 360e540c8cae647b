/*
 * Plays a level through LabGame with a watcher that copies the render queue before the first shot
 * and then records where the thrown apples go, frame by frame. After the play the recorded points
 * are added to that same queue as coloured bars, so they lie over the level. The queue is then
 * drawn into an offscreen frame as large as the whole level and saved as a PNG. With no shot
 * fired, the picture is taken after the play instead, from the scene still on stage.
 */
#include "tools/LabRender.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

#include "engine/Director.h"
#include "engine/RenderQueue.h"
#include "engine/sdl/OffscreenFrame.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

const char* const kLabRenderUsage =
    "LEVEL -o FILE.png [--shot ANGLE,POWER]... [--thrower INDEX,ANGLE,POWER]... [--assets DIR] [--seed N]";

namespace {

const char* const kHelp =
    "Draws LEVEL as the player sees it when the first apple waits, the whole level even when it\n"
    "is wider or taller than the screen, and over it the flight path of each --shot, played\n"
    "exactly as `play` plays them (one colour per shot, in the order white, yellow, cyan, pink,\n"
    "green, orange). --thrower, --assets and --seed as for `play`.\n";

// Farther than this between two frames, the apple has jumped (a warp, a return to the owl).
const float kJump = 60.f;

// A point reached by a jump has startsSegment set, and no bar is drawn from the point before it.
struct PathPoint {
    eng::Vec2 at;
    bool startsSegment = false;
};

// Takes the picture when the first apple waits and follows every thrown apple.
class PathWatcher : public LabWatcher {
  public:
    void levelOpened(GameScene& level) override { opened = &level; }

    void shotFired(GameScene& level, size_t shot) override {
        // Taken before the first throw only; later shots find a level that has already been
        // changed by play.
        if (!captured) capture(level);
        // A negative index means no apple is there to follow. The path is stored at the shot's own
        // number, which also picks its colour, so a shot without an apple can leave an empty path
        // before later ones.
        if (level.ProjectileIndex >= 0) {
            shotOfApple[level.ProjectileIndex] = shot;
            if (paths.size() <= shot) paths.resize(shot + 1);
        }
    }

    void frameStepped(GameScene& level) override {
        // Apples of earlier shots are still followed, since they may be rolling when the next one
        // is thrown.
        for (const auto& kv : shotOfApple) {
            if (kv.first >= static_cast<int>(level.Elements.size())) continue;
            GameElement* e = level.Elements[kv.first];
            b2Body* b = e->getBody();
            std::vector<PathPoint>& path = paths[kv.second];
            // While the apple is out of play nothing is recorded, and the mark makes its next
            // point start a new segment.
            if (!b || e->getGEIsDestroyed() || !e->getGEHasBeenShot() || !b->IsEnabled()) {
                gone[kv.first] = true;
                continue;
            }
            // Box2D metres become pixels of the element layer, then stage coordinates, which the
            // bars share with the captured queue.
            const eng::Vec2 p = level.ElementLayer->convertToWorldSpace(
                eng::Vec2(b->GetPosition().x, b->GetPosition().y) * kPixelsPerMeter);
            // A step of 12 units continues the line; one of 75 exceeds kJump and leaves a gap.
            const bool jumped = path.empty() || gone[kv.first] || (p - path.back().at).length() > kJump;
            gone[kv.first] = false;
            // An apple at rest would otherwise add a point at every frame.
            if (!path.empty() && (p - path.back().at).length() < 0.5f) continue;
            path.push_back({p, jumped});
        }
    }

    void capture(GameScene& level) {
        // Fills the queue as the stage stands now; the paths are added to it later. A level 2000
        // wide gives a picture 2112 wide, one 900 wide keeps the minimum of 1136.
        eng::Director::instance().buildRenderQueue(picture);
        // The whole level from its bottom-left corner, the HUD strip included.
        size = eng::Size(std::max(1136.f, 112.f + level.LevelWidth), std::max(640.f, level.LevelHeight));
        captured = true;
    }

    GameScene* opened = nullptr; // on stage until the next play
    eng::RenderQueue picture;
    eng::Size size{1136.f, 640.f};
    bool captured = false;
    // From the element index of an apple to the number of the shot that threw it.
    std::map<int, size_t> shotOfApple;
    std::map<int, bool> gone;
    std::vector<std::vector<PathPoint>> paths;
};

// Builds a thick line as one quad, its corners in order around the outline. From (0,0) to (10,0)
// with width 4 the ends move to x = -2 and 12, and the corners are (-2,-2), (12,-2), (12,2) and
// (-2,2).
eng::Quad bar(eng::Vec2 a, eng::Vec2 b, float width, eng::Color4B color) {
    eng::Vec2 d = b - a;
    const float len = d.length();
    // Two equal points have no direction; a horizontal one is taken to avoid dividing by zero.
    d = len > 0 ? d * (1.f / len) : eng::Vec2(1.f, 0.f);
    // Each end goes half a width further, so that the bars of a path join without gaps.
    a = a - d * (width * 0.5f);
    b = b + d * (width * 0.5f);
    const eng::Vec2 n(-d.y * width * 0.5f, d.x * width * 0.5f);
    eng::Quad q;
    q.v[0].pos = a - n;
    q.v[1].pos = b - n;
    q.v[2].pos = b + n;
    q.v[3].pos = a + n;
    q.color = color;
    return q;
}

void drawPaths(eng::RenderQueue& q, const std::vector<std::vector<PathPoint>>& paths) {
    static const eng::Color4B kColours[] = {{255, 255, 255, 255}, {255, 220, 60, 255},  {90, 220, 255, 255},
                                            {255, 110, 200, 255}, {140, 255, 120, 255}, {255, 150, 60, 255}};
    const eng::Color4B shade(0, 0, 0, 150);
    // All dark outlines go in before any colour, so the outline of one path never covers the
    // colour of another. The seventh shot starts the six colours again.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t s = 0; s < paths.size(); ++s) {
            const auto& path = paths[s];
            const eng::Color4B c = pass == 0 ? shade : kColours[s % 6];
            const float w = pass == 0 ? 7.f : 3.5f;
            for (size_t i = 1; i < path.size(); ++i)
                if (!path[i].startsSegment) q.add(bar(path[i - 1].at, path[i].at, w, c));
            if (!path.empty()) {
                // A square where the apple left.
                const eng::Vec2 p = path.front().at;
                q.add(bar(p - eng::Vec2(w + 3.f, 0.f), p + eng::Vec2(w + 3.f, 0.f), 2.f * (w + 3.f), c));
            }
        }
    }
}

} // namespace

// Takes out the options of the picture itself and leaves the others, in their order, to the parser
// of `play`. Help returns at once, so it needs neither a level nor an output file.
bool parseLabRenderArgs(const std::vector<std::string>& args, LabRenderOptions& out, std::string& error) {
    out = LabRenderOptions();
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "--output") {
            if (i + 1 >= args.size()) return error = args[i] + " needs a file", false;
            out.output = args[++i];
            if (out.output.empty()) return error = "-o needs a file", false;
        } else if (args[i] == "--help" || args[i] == "-h") {
            out.help = true;
            return true;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (!parseLabPlayArgs(rest, out.play, error)) return false;
    if (out.output.empty()) return error = "where to? (-o FILE.png)", false;
    return true;
}

int renderLevel(LabGame& game, const LabRenderOptions& o, LabOutcome& outcome, std::ostream& err) {
    // A copy, because the stop rule is changed here and the caller's options are const.
    LabPlayOptions play = o.play;
    play.stopWhenAppleWaits = true; // the paths are drawn once the last apple has settled
    PathWatcher watcher;
    const int code = game.play(play, outcome, err, &watcher);
    if (code != 0) return code;
    if (!watcher.captured) {
        // No shot: the picture is the level as it waits for the first one.
        if (!watcher.opened) {
            err << "noctelle-lab: " << play.level << ": no level on stage to draw\n";
            return 1;
        }
        watcher.capture(*watcher.opened);
    }
    eng::RenderQueue& q = watcher.picture;
    // Design size and frame size agree, so one design unit becomes one pixel, up to rounding.
    q.designSize = watcher.size;
    drawPaths(q, watcher.paths);
    eng::OffscreenFrame frame(static_cast<int>(std::lround(watcher.size.width)),
                              static_cast<int>(std::lround(watcher.size.height)));
    if (!frame.ok()) {
        err << "noctelle-lab: cannot make a picture of " << watcher.size.width << " x " << watcher.size.height
            << "\n";
        return 1;
    }
    frame.render(q);
    if (!frame.savePng(o.output)) {
        err << "noctelle-lab: cannot write " << o.output << "\n";
        return 1;
    }
    return 0;
}

int runLabRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    LabRenderOptions o;
    std::string error;
    if (!parseLabRenderArgs(args, o, error)) {
        err << "noctelle-lab render: " << error << "\nusage: noctelle-lab render " << kLabRenderUsage << "\n";
        return 2;
    }
    if (o.help) {
        out << "usage: noctelle-lab render " << kLabRenderUsage << "\n\n" << kHelp;
        return 0;
    }
    LabGame game;
    int code = game.start(o.play.assets, err);
    if (code != 0) return code;
    LabOutcome outcome;
    code = renderLevel(game, o, outcome, err);
    // The outcome is printed only once the picture is written; on failure `out` stays empty.
    if (code == 0) out << labOutcomeJson(outcome) << "\n";
    return code;
}

} // namespace noctelle
