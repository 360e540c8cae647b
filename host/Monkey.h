// The monkey: for a span of game time it taps, drags, presses back, waits, leaves for the
// background and comes back, jumps to any screen (designers' screens included) and opens any
// level of the catalogue, at random from the engine's seeded random source, on whatever screen
// is up. `noctelle --headless --monkey SECONDS --seed N` runs it; the reliability tests and
// soaks read the one JSON line it prints at the end.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace eng {
class Application;
}

namespace noctelle {

struct MonkeyReport {
    uint64_t frames = 0;
    std::map<std::string, int> actions; // kind of action -> how many
    std::map<std::string, int> scenes;  // screen class -> how many times it came on stage
    int levels = 0;                     // level scenes that came on stage
    int relaunches = 0;                 // the game ended itself (exit button) and was started again
    // Resident memory in KiB at the start and each time a level came on stage: memory that
    // grows with the number of levels played shows as a last quarter well above the first.
    long rssStart = 0;
    std::vector<long> rssAtLevels;

    // Mean of the first (or last) quarter of rssAtLevels, at least one sample; 0 when none.
    long rssFirstQuarter() const;
    long rssLastQuarter() const;
    long rssMaxLevel() const;

    // {"monkey":{"seed":…,"seconds":…,"frames":…,"actions":{…},"scenes":{…},"levels":…,
    //  "relaunches":…,"rssKiB":{"start":…,"firstQuarter":…,"lastQuarter":…,"maxLevel":…}}}
    std::string json(uint32_t seed, double seconds) const;
};

class Monkey {
  public:
    // Called when the game ended itself; starts it again and says whether it could.
    using Relaunch = std::function<bool()>;

    explicit Monkey(Relaunch relaunch) : relaunch_(std::move(relaunch)) {}

    // Plays for `seconds` of game time in exact 1/60 s frames.
    MonkeyReport run(double seconds);

    // Resident memory of this process in KiB (0 when it cannot be read).
    static long residentKiB();

  private:
    void frames(int n);
    void tap();
    void drag();
    void pause();
    void lifecycle();
    void gotoScene();
    void openLevel();
    void touch(int phase, float x, float y);
    void noteScene();

    Relaunch relaunch_;
    MonkeyReport report_;
    uint64_t budget_ = 0; // frames left
    std::string lastScene_;
    const void* lastSceneObject_ = nullptr;
    bool touching_ = false; // a finger is down
};

struct HostOptions;

// The `--monkey SECONDS` run of the program: plays opt.monkeySeconds with `app` (started again
// each time it ends itself) and writes the report's JSON line to `out`. Returns the exit code.
int runMonkey(const HostOptions& opt, eng::Application& app, std::ostream& out);

} // namespace noctelle
