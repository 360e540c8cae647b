#include "tools/LabSolve.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "content/WorldObject.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "core/JsonText.h"
#include "engine/FileUtils.h"
#include "host/HostOptions.h"
#include "tools/LabSolvePool.h"
#include "tools/PlotHeatmap.h"

namespace noctelle {

const char* const kLabSolveUsage = "LEVEL... | --all [--assets DIR] [--jobs N] [--json] [--plot DIR]";

namespace {

const char* const kHelp =
    "Searches the aims of each level apple by apple and prints, per level: whether it can be won,\n"
    "the fewest apples that won, the stars and best score of that win, one winning sequence of\n"
    "--shot ANGLE,POWER (and --thrower settings) to replay with `play`, and the time spent.\n"
    "\n"
    "  LEVEL...       level file names of the assets (M01_01.xml) or paths to level files\n"
    "  --all          every level of every world of the worlds list\n"
    "  --assets DIR   the game's assets (default: found like the game finds them)\n"
    "  --jobs N       worker processes (default: one per core)\n"
    "  --json         one JSON array, one object per level\n"
    "  --plot DIR     a heatmap LEVEL.png per level of the first shot over angle x power\n"
    "\n"
    "The first shot is tried over a fine grid (every 2 degrees, every 0.25 of power), each later\n"
    "one over a coarser grid (5 degrees, 0.5) from the best few states the shots before left\n"
    "(nuisances destroyed, then score), with a finer look around the best tries of each grid.\n"
    "The search stops at the first number of apples that wins. Editable throwers are set before\n"
    "the first shot; until an apple lands in one, the tries of a grid that reach one are played\n"
    "again with every combination of the throwers' notches, and those go on like any other.\n";

// Grids: the heatmap's grid for the first shot, a coarser one for the later shots.
const float kFineAngleStep = 2.f, kFinePowerStep = 0.25f;
const float kCoarseAngleStep = 5.f, kCoarsePowerStep = 0.5f;
// Tries that reach an editable thrower, played again with each of the other settings.
const size_t kScanShots = 8;
// States kept after each apple, tries looked at more closely after each grid.
const size_t kBeam = 5, kRefined = 3;
// More thrower combinations than this get thinned out.
const size_t kMaxSetups = 48;

std::vector<float> series(float from, float to, float step) {
    std::vector<float> v;
    const int n = static_cast<int>(std::floor((to - from) / step + 1e-4f));
    for (int i = 0; i <= n; ++i)
        v.push_back(from + step * static_cast<float>(i));
    return v;
}

struct Side {
    float lo, hi; // degrees
};
Side throwingSide(bool right) {
    return right ? Side{0.f, 90.f} : Side{90.f, 180.f};
}

std::vector<LabShot> grid(const Side& side, float angleStep, float powerStep) {
    std::vector<LabShot> v;
    for (float a : series(side.lo, side.hi, angleStep))
        for (float p : series(1.f, 5.f, powerStep))
            v.push_back({a, p});
    return v;
}

// A small grid around `c`, a quarter of the steps apart, inside the side and the powers.
std::vector<LabShot> around(const LabShot& c, const Side& side, float angleStep, float powerStep) {
    std::vector<LabShot> v;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            if (i == 0 && j == 0) continue;
            const float a = c.angleDegrees + angleStep * 0.25f * static_cast<float>(i);
            const float p = c.power + powerStep * 0.25f * static_cast<float>(j);
            if (a < side.lo || a > side.hi || p < 1.f || p > 5.f) continue;
            v.push_back({a, p});
        }
    return v;
}

struct Try {
    size_t setup = 0;
    std::vector<LabShot> shots;
    LabRunResult r;
};

// Better state to go on from: more nuisances destroyed, then more damage on the others, then
// more of the level changed (a switch hit, a wall knocked over), then more points, then sooner.
bool better(const Try& a, const Try& b) {
    if (a.r.nuisancesLeft != b.r.nuisancesLeft) return a.r.nuisancesLeft < b.r.nuisancesLeft;
    if (std::fabs(a.r.damage - b.r.damage) > 1e-3f) return a.r.damage > b.r.damage;
    if (a.r.changed != b.r.changed) return a.r.changed > b.r.changed;
    if (a.r.score != b.r.score) return a.r.score > b.r.score;
    return a.r.frames < b.r.frames;
}
// Better win: more stars, then more points, then sooner.
bool betterWin(const Try& a, const Try& b) {
    if (a.r.stars != b.r.stars) return a.r.stars > b.r.stars;
    if (a.r.score != b.r.score) return a.r.score > b.r.score;
    return a.r.frames < b.r.frames;
}

// The best `n` of `tries` that left the level in distinct states (where the apples lie does
// not count: a miss is a miss), among those `keep` accepts. The picks go round the numbers of
// nuisances left, most destroyed first, so that a shot that destroys nothing yet but opens the
// way (a switch, a wall knocked down) keeps a place beside the ones that destroyed one.
template <class Keep> std::vector<Try> bestDistinct(std::vector<Try> tries, size_t n, Keep keep) {
    std::sort(tries.begin(), tries.end(), better);
    std::map<int, std::vector<Try*>> byLeft; // nuisances left -> tries, best first
    std::set<uint64_t> seen;
    for (Try& t : tries)
        if (keep(t) && seen.insert(t.r.worldHash).second) byLeft[t.r.nuisancesLeft].push_back(&t);
    std::vector<Try> out;
    for (size_t round = 0; out.size() < n; ++round) {
        bool any = false;
        for (auto& group : byLeft) {
            if (round >= group.second.size() || out.size() >= n) continue;
            out.push_back(*group.second[round]);
            any = true;
        }
        if (!any) break;
    }
    return out;
}

// The search of one level: it asks for batches of runs and decides from their results.
class LevelSearch {
  public:
    explicit LevelSearch(const std::string& level) { s_.level = level; }

    // The runs of the next batch; empty once finished.
    std::vector<LabRun> start() {
        phase_ = Phase::Facts;
        LabRun r;
        r.level = s_.level;
        r.facts = true;
        pending_.push_back(Try());
        return {r};
    }

    // Feeds the results of the whole batch (in order); returns the next batch.
    std::vector<LabRun> next(std::vector<LabRunResult>& results) {
        for (const LabRunResult& r : results) {
            s_.seconds += r.seconds;
            s_.frames += r.frames;
            ++s_.plays;
        }
        for (size_t i = 0; i < results.size() && i < pending_.size(); ++i)
            pending_[i].r = results[i];
        std::vector<Try> done;
        done.swap(pending_);
        switch (phase_) {
        case Phase::Facts:
            return afterFacts(done);
        case Phase::Vary:
            return afterVary(done);
        case Phase::Grid:
            return afterGrid(done);
        case Phase::Refine:
            return afterRefine(done);
        case Phase::Finished:
            break;
        }
        return {};
    }

    bool finished() const { return phase_ == Phase::Finished; }
    LabLevelSolution& solution() { return s_; }

  private:
    enum class Phase { Facts, Grid, Vary, Refine, Finished };

    std::vector<LabRun> finish() {
        phase_ = Phase::Finished;
        if (!s_.winnable && best_.setup < setups_.size()) {
            s_.shots = best_.shots;
            s_.throwers = setups_[best_.setup];
            s_.mostDestroyed = s_.nuisances - best_.r.nuisancesLeft;
        }
        return {};
    }

    LabRun runOf(const Try& t) const {
        LabRun r;
        r.level = s_.level;
        r.throwers = setups_[t.setup];
        r.shots = t.shots;
        return r;
    }

    std::vector<LabRun> ask(std::vector<Try> tries, Phase phase) {
        phase_ = phase;
        pending_ = std::move(tries);
        std::vector<LabRun> runs;
        for (const Try& t : pending_)
            runs.push_back(runOf(t));
        if (runs.empty()) return finish();
        return runs;
    }

    std::vector<Try> extend(const Try& parent, const std::vector<LabShot>& shots) const {
        std::vector<Try> v;
        for (const LabShot& shot : shots) {
            Try t;
            t.setup = parent.setup;
            t.shots = parent.shots;
            t.shots.push_back(shot);
            v.push_back(std::move(t));
        }
        return v;
    }

    std::vector<LabRun> afterFacts(std::vector<Try>& done) {
        const LabRunResult& r = done.empty() ? LabRunResult() : done[0].r;
        if (r.code != 0) {
            s_.error = r.error.empty() ? "the level could not be played" : r.error;
            while (!s_.error.empty() && s_.error.back() == '\n')
                s_.error.pop_back();
            const std::string prefix = "noctelle-lab: ";
            if (s_.error.compare(0, prefix.size(), prefix) == 0) s_.error.erase(0, prefix.size());
            return finish();
        }
        facts_ = r.facts;
        s_.playable = true;
        s_.apples = facts_.projectileCount;
        for (int i = 0; i < 3; ++i)
            s_.starThresholds[i] = facts_.starThresholds[i];
        s_.nuisances = facts_.nuisances;
        s_.throwsRight = facts_.throwsRight;
        side_ = throwingSide(facts_.throwsRight);
        if (facts_.projectileCount <= 0) {
            s_.error = "the level has no apple";
            return finish();
        }
        // Setup 0 is the level as its file has it; then every combination of notches.
        setups_.assign(1, {});
        std::vector<std::vector<LabThrower>> combos(1);
        for (const LabThrowerNotches& n : facts_.throwers) {
            std::vector<std::vector<LabThrower>> more;
            for (const auto& c : combos)
                for (float a : n.angles)
                    for (float p : n.powers) {
                        auto e = c;
                        e.push_back({n.index, a, p});
                        more.push_back(std::move(e));
                    }
            combos.swap(more);
        }
        if (!facts_.throwers.empty()) {
            const size_t n = std::min(combos.size(), kMaxSetups);
            for (size_t i = 0; i < n; ++i)
                setups_.push_back(combos[(i * combos.size()) / n]);
        }
        for (const LabThrowerNotches& n : facts_.throwers)
            editable_.insert(n.index);
        return startDepthOne();
    }

    std::vector<LabRun> startDepthOne() {
        depth_ = 1;
        parents_.assign(1, Try()); // no shot yet, the throwers as the file sets them
        parent_ = 0;
        pool_.clear();
        return gridOfParent();
    }

    // The fine grid is for the first shot; the later ones get the coarse one.
    float angleStep() const { return depth_ == 1 ? kFineAngleStep : kCoarseAngleStep; }
    float powerStep() const { return depth_ == 1 ? kFinePowerStep : kCoarsePowerStep; }

    std::vector<LabRun> gridOfParent() {
        return ask(extend(parents_[parent_], grid(side_, angleStep(), powerStep())), Phase::Grid);
    }

    // Did one of the try's apples land in an editable thrower?
    bool usedThrower(const Try& t) const {
        for (int c : t.r.caught)
            if (editable_.count(c)) return true;
        return false;
    }

    // Keeps what a batch found; true when it holds a win (the search then ends).
    bool absorb(std::vector<Try>& done) {
        for (Try& t : done) {
            if (t.r.code != 0) continue;
            if (t.r.endless && s_.endlessShots.empty()) {
                s_.endlessShots = t.shots;
                s_.endlessThrowers = setups_[t.setup];
            }
            if (t.r.won) {
                if (!win_ || betterWin(t, *win_)) win_ = std::make_unique<Try>(t);
            } else if (!t.r.endless && (best_.shots.empty() || better(t, best_))) {
                best_ = t;
            }
            pool_.push_back(t);
        }
        if (!win_) return false;
        s_.winnable = true;
        s_.shots = win_->shots;
        s_.shots.resize(std::min(s_.shots.size(), static_cast<size_t>(win_->r.shotsFired)));
        s_.throwers = setups_[win_->setup];
        s_.fewestApples = win_->r.shotsUsed;
        s_.stars = win_->r.stars;
        s_.bestScore = win_->r.score;
        s_.mostDestroyed = s_.nuisances;
        best_ = *win_;
        return true;
    }

    std::vector<LabRun> afterGrid(std::vector<Try>& done) {
        if (depth_ == 1) {
            // The first shot over the fine grid, throwers as the file sets them, is the heatmap.
            LabShotMap m;
            m.angles = series(side_.lo, side_.hi, angleStep());
            m.powers = series(1.f, 5.f, powerStep());
            m.nuisances = s_.nuisances;
            m.cells.resize(m.angles.size() * m.powers.size());
            for (size_t i = 0; i < done.size() && i < m.cells.size(); ++i) {
                LabShotMap::Cell& c = m.cells[i];
                c.played = done[i].r.code == 0;
                c.won = done[i].r.won;
                c.destroyed = s_.nuisances - done[i].r.nuisancesLeft;
            }
            s_.map = m;
        }
        tried_ = done;
        if (absorb(done)) return finish();
        // The throwers' settings matter from the first apple that lands in one: while none has,
        // the tries of this grid that reach one are played again with every other setting.
        const Try& parent = parents_[parent_];
        if (setups_.size() < 2 || usedThrower(parent)) return refine();
        std::vector<Try> reaching;
        for (const Try& t : done)
            if (t.r.code == 0 && usedThrower(t)) reaching.push_back(t);
        if (reaching.empty()) return refine();
        // The best few of them and a few spread over the rest.
        std::sort(reaching.begin(), reaching.end(), better);
        std::vector<Try> picked;
        for (size_t i = 0; i < reaching.size() && picked.size() < kScanShots / 2; ++i)
            picked.push_back(reaching[i]);
        const size_t head = picked.size(), rest = reaching.size() - head,
                     spread = std::min(rest, kScanShots - head);
        for (size_t i = 0; i < spread; ++i)
            picked.push_back(reaching[head + (i * rest) / spread]);
        std::vector<Try> tries;
        for (size_t setup = 0; setup < setups_.size(); ++setup)
            for (const Try& p : picked) {
                if (setup == p.setup) continue;
                Try t = p;
                t.setup = setup;
                t.r = LabRunResult();
                tries.push_back(std::move(t));
            }
        return ask(std::move(tries), Phase::Vary);
    }

    std::vector<LabRun> afterVary(std::vector<Try>& done) {
        for (const Try& t : done)
            tried_.push_back(t);
        if (absorb(done)) return finish();
        return refine();
    }

    // A closer look around the best few tries of this grid (and of its other thrower settings).
    std::vector<LabRun> refine() {
        std::vector<Try> closer;
        std::set<std::tuple<size_t, float, float>> asked;
        for (const Try& t : tried_)
            asked.insert({t.setup, t.shots.back().angleDegrees, t.shots.back().power});
        for (const Try& t : bestDistinct(tried_, kRefined, [](const Try& t) { return t.r.code == 0; })) {
            Try parent = t;
            parent.shots.pop_back();
            for (Try& c : extend(parent, around(t.shots.back(), side_, angleStep(), powerStep())))
                if (asked.insert({c.setup, c.shots.back().angleDegrees, c.shots.back().power}).second)
                    closer.push_back(std::move(c));
        }
        tried_.clear();
        if (closer.empty()) return afterRefine(closer);
        return ask(std::move(closer), Phase::Refine);
    }

    std::vector<LabRun> afterRefine(std::vector<Try>& done) {
        if (absorb(done)) return finish();
        if (++parent_ < parents_.size()) return gridOfParent();
        // Every state of this apple is explored: the best ones go on with the next apple.
        // A state where every nuisance is gone but the level never ends leads nowhere.
        auto alive = [](const Try& t) { return t.r.code == 0 && t.r.appleWaits && !t.r.endless; };
        // Each thrower setup still in the race keeps its best state, the rest go by merit.
        parents_.clear();
        std::set<uint64_t> taken;
        std::set<size_t> present;
        for (const Try& t : pool_)
            present.insert(t.setup);
        for (size_t setup : present) {
            if (present.size() < 2 || parents_.size() >= kBeam) break;
            std::vector<Try> mine;
            for (const Try& t : pool_)
                if (t.setup == setup) mine.push_back(t);
            for (Try& t : bestDistinct(mine, 1, alive))
                if (taken.insert(t.r.worldHash).second) parents_.push_back(std::move(t));
        }
        for (Try& t : bestDistinct(pool_, kBeam + parents_.size(), alive)) {
            if (parents_.size() >= kBeam) break;
            if (taken.insert(t.r.worldHash).second) parents_.push_back(std::move(t));
        }
        pool_.clear();
        ++depth_;
        parent_ = 0;
        if (parents_.empty() || depth_ > facts_.projectileCount) return finish();
        return gridOfParent();
    }

    LabLevelSolution s_;
    Phase phase_ = Phase::Facts;
    LabLevelFacts facts_;
    Side side_{0.f, 90.f};
    std::vector<std::vector<LabThrower>> setups_{{}};
    std::vector<Try> pending_, parents_, pool_, tried_;
    std::set<int> editable_; // indexes of the editable throwers
    size_t parent_ = 0;
    int depth_ = 1;
    std::unique_ptr<Try> win_;
    Try best_;
};

std::string shortNumber(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

std::string sequenceText(const std::vector<LabThrower>& throwers, const std::vector<LabShot>& shots) {
    std::string t;
    for (const LabThrower& th : throwers)
        t += (t.empty() ? "" : " ") + std::string("--thrower ") + std::to_string(th.index) + "," +
             shortNumber(th.angleDegrees) + "," + shortNumber(th.power);
    for (const LabShot& shot : shots)
        t += (t.empty() ? "" : " ") + std::string("--shot ") + shortNumber(shot.angleDegrees) + "," +
             shortNumber(shot.power);
    return t;
}

class Progress {
  public:
    Progress(std::ostream& err, bool on, size_t levels)
        : err_(err), on_(on), tty_(on && isatty(2)), levels_(levels), t0_(std::chrono::steady_clock::now()) {}
    void update(size_t levelsDone, size_t plays, const std::string& finished) {
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
        if (!tty_) {
            // A log gets one line per level instead of a bar.
            if (on_ && !finished.empty()) {
                char line[256];
                std::snprintf(line, sizeof line, "solve: %zu/%zu %s (%.0f s)\n", levelsDone, levels_,
                              finished.c_str(), secs);
                err_ << line << std::flush;
            }
            return;
        }
        const int width = 30;
        const int fill = levels_ ? static_cast<int>(width * levelsDone / levels_) : width;
        std::string bar(static_cast<size_t>(fill), '#');
        bar.resize(width, '.');
        char line[160];
        std::snprintf(line, sizeof line, "\r[%s] %zu/%zu levels  %zu plays  %.0f s  ", bar.c_str(),
                      levelsDone, levels_, plays, secs);
        err_ << line << std::flush;
        if (levelsDone == levels_ && !ended_) {
            err_ << "\n";
            ended_ = true;
        }
    }

  private:
    std::ostream& err_;
    bool on_, tty_, ended_ = false;
    size_t levels_;
    std::chrono::steady_clock::time_point t0_;
};

} // namespace

bool parseLabSolveArgs(const std::vector<std::string>& args, LabSolveOptions& out, std::string& error) {
    out = LabSolveOptions();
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
        } else if (a == "--all") {
            out.all = true;
        } else if (a == "--json") {
            out.json = true;
        } else if (a == "--assets") {
            if (!value(out.assets)) return false;
            if (out.assets.empty()) return error = "--assets needs a folder", false;
        } else if (a == "--plot") {
            if (!value(out.plotDir)) return false;
            if (out.plotDir.empty()) return error = "--plot needs a folder", false;
        } else if (a == "--jobs") {
            if (!value(val)) return false;
            char* end = nullptr;
            const long n = std::strtol(val.c_str(), &end, 10);
            if (val.empty() || end != val.c_str() + val.size() || n < 1 || n > 1024)
                return error = "--jobs takes a number of processes (1 to 1024), not '" + val + "'", false;
            out.jobs = static_cast<int>(n);
        } else if (!a.empty() && a[0] == '-') {
            return error = "unknown option " + a, false;
        } else {
            out.levels.push_back(a);
        }
    }
    if (out.all && !out.levels.empty()) return error = "either levels or --all, not both", false;
    if (!out.all && out.levels.empty())
        return error = "which levels? (noctelle-lab solve LEVEL... or --all)", false;
    return true;
}

std::string labAssetsFolder(const std::string& assets) {
    std::error_code ec;
    if (!assets.empty()) {
        if (!std::filesystem::is_directory(assets, ec)) return "";
        return std::filesystem::absolute(assets, ec).lexically_normal().string();
    }
    char* base = SDL_GetBasePath();
    const std::string dir = base ? base : "";
    SDL_free(base);
    const std::string found = findAssets(dir);
    if (found.empty()) return "";
    return std::filesystem::absolute(found, ec).lexically_normal().string();
}

std::string labAssetsFolderOrSay(const std::string& assets, std::ostream& err) {
    const std::string found = labAssetsFolder(assets);
    if (found.empty())
        err << "noctelle-lab: "
            << (assets.empty() ? "no assets folder found; use --assets DIR" : "--assets " + assets + " is not a folder")
            << "\n";
    return found;
}


std::vector<std::pair<std::string, std::string>> labListedLevels(const std::string& assetsDir) {
    eng::FileUtils::instance().setResourceRoot(assetsDir);
    loadWorldCatalogue();
    std::vector<std::pair<std::string, std::string>> out;
    WorldTable* table = WorldTable::sharedWorldTable();
    for (int w = 0; w < table->getWorldsCount(); ++w) {
        WorldObject* world = table->getWorldAtIndex(w);
        for (const std::string& level : world->levels())
            out.emplace_back(level, world->getWorldXMLName());
    }
    return out;
}

bool solveLevels(const std::vector<std::string>& levels, const std::string& assetsDir, int jobs,
                 std::vector<LabLevelSolution>& out, std::ostream& err, bool progress) {
    out.clear();
    if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::max(1, std::min<int>(jobs, 64));
    LabSolvePool pool;
    std::string error;
    if (!pool.start(jobs, assetsDir, error)) {
        err << "noctelle-lab: " << error << "\n";
        return false;
    }
    std::vector<std::unique_ptr<LevelSearch>> searches;
    for (const std::string& l : levels)
        searches.push_back(std::make_unique<LevelSearch>(l));

    // A batch is the runs one search waits for; its results are gathered by position.
    struct Batch {
        size_t search = 0;
        std::vector<LabRunResult> results;
        size_t missing = 0;
    };
    std::vector<Batch> batches(searches.size());
    std::unordered_map<uint64_t, std::pair<size_t, size_t>> owner; // run id -> search, position
    uint64_t nextId = 1;
    auto submit = [&](size_t s, std::vector<LabRun> runs) {
        Batch& b = batches[s];
        b.search = s;
        b.results.assign(runs.size(), LabRunResult());
        b.missing = runs.size();
        for (size_t i = 0; i < runs.size(); ++i) {
            owner[nextId] = {s, i};
            pool.submit(nextId++, runs[i]);
        }
    };

    // A few more levels than workers are searched at once, so that no worker waits for a batch.
    const size_t active = static_cast<size_t>(jobs) + 2;
    size_t started = 0, finished = 0, plays = 0;
    Progress bar(err, progress, searches.size());
    auto startMore = [&] {
        while (started < searches.size() && started - finished < active) {
            submit(started, searches[started]->start());
            ++started;
        }
    };
    startMore();
    bar.update(0, 0, "");
    std::vector<std::pair<uint64_t, LabRunResult>> done;
    while (finished < searches.size()) {
        done.clear();
        if (!pool.collect(done)) break;
        for (auto& d : done) {
            auto it = owner.find(d.first);
            if (it == owner.end()) continue;
            const size_t s = it->second.first;
            Batch& b = batches[s];
            b.results[it->second.second] = d.second;
            owner.erase(it);
            ++plays;
            if (--b.missing > 0) continue;
            std::vector<LabRunResult> results;
            results.swap(b.results);
            std::vector<LabRun> more = searches[s]->next(results);
            if (searches[s]->finished()) {
                ++finished;
                startMore();
                bar.update(finished, plays, levels[s]);
            } else {
                submit(s, std::move(more));
            }
        }
        bar.update(finished, plays, "");
    }
    for (auto& s : searches)
        out.push_back(std::move(s->solution()));
    return true;
}

std::string labSolutionJson(const LabLevelSolution& s) {
    std::ostringstream o;
    o << "{\"level\":" << jsonQuote(s.level) << ",\"world\":" << jsonQuote(s.world)
      << ",\"playable\":" << (s.playable ? "true" : "false")
      << ",\"winnable\":" << (s.winnable ? "true" : "false") << ",\"apples\":" << s.apples
      << ",\"fewestApples\":" << s.fewestApples << ",\"stars\":" << s.stars
      << ",\"threeStars\":" << (s.threeStarsReached() ? "true" : "false") << ",\"bestScore\":" << s.bestScore
      << ",\"starThresholds\":[" << s.starThresholds[0] << "," << s.starThresholds[1] << ","
      << s.starThresholds[2] << "],\"nuisances\":" << s.nuisances << ",\"mostDestroyed\":" << s.mostDestroyed
      << ",\"shots\":[";
    for (size_t i = 0; i < s.shots.size(); ++i)
        o << (i ? "," : "") << "[" << shortNumber(s.shots[i].angleDegrees) << ","
          << shortNumber(s.shots[i].power) << "]";
    o << "],\"throwers\":[";
    for (size_t i = 0; i < s.throwers.size(); ++i)
        o << (i ? "," : "") << "[" << s.throwers[i].index << "," << shortNumber(s.throwers[i].angleDegrees)
          << "," << shortNumber(s.throwers[i].power) << "]";
    o << "],\"endlessShots\":[";
    for (size_t i = 0; i < s.endlessShots.size(); ++i)
        o << (i ? "," : "") << "[" << shortNumber(s.endlessShots[i].angleDegrees) << ","
          << shortNumber(s.endlessShots[i].power) << "]";
    o << "],\"endlessThrowers\":[";
    for (size_t i = 0; i < s.endlessThrowers.size(); ++i)
        o << (i ? "," : "") << "[" << s.endlessThrowers[i].index << ","
          << shortNumber(s.endlessThrowers[i].angleDegrees) << "," << shortNumber(s.endlessThrowers[i].power)
          << "]";
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", s.seconds);
    o << "],\"seconds\":" << secs << ",\"plays\":" << s.plays << ",\"frames\":" << s.frames
      << ",\"error\":" << jsonQuote(s.error) << "}";
    return o.str();
}

int runLabSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    LabSolveOptions o;
    std::string error;
    if (!parseLabSolveArgs(args, o, error)) {
        err << "noctelle-lab solve: " << error << "\nusage: noctelle-lab solve " << kLabSolveUsage << "\n";
        return 2;
    }
    if (o.help) {
        out << "usage: noctelle-lab solve " << kLabSolveUsage << "\n\n" << kHelp;
        return 0;
    }
    const std::string assets = labAssetsFolderOrSay(o.assets, err);
    if (assets.empty()) return 2;
    const auto listed = labListedLevels(assets);
    std::map<std::string, std::string> worldOf;
    for (const auto& l : listed)
        worldOf.emplace(l.first, l.second);
    std::vector<std::string> levels = o.levels;
    if (o.all) {
        levels.clear();
        for (const auto& l : listed)
            levels.push_back(l.first);
        if (levels.empty()) {
            err << "noctelle-lab: the worlds list of " << assets << " names no level\n";
            return 1;
        }
    }
    if (!o.plotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.plotDir, ec);
        if (!std::filesystem::is_directory(o.plotDir, ec)) {
            err << "noctelle-lab: cannot make the folder " << o.plotDir << "\n";
            return 1;
        }
    }

    const auto t0 = std::chrono::steady_clock::now();
    std::vector<LabLevelSolution> solutions;
    if (!solveLevels(levels, assets, o.jobs, solutions, err, true)) return 1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    int code = 0;
    std::vector<std::string> shortOfThree;
    for (LabLevelSolution& s : solutions) {
        auto w = worldOf.find(std::filesystem::path(s.level).filename().string());
        if (w != worldOf.end()) s.world = w->second;
        if (!s.playable) code = 1;
        if (s.playable && !s.threeStarsReached()) shortOfThree.push_back(s.level);
        if (!o.plotDir.empty() && s.playable) {
            const std::string png =
                (std::filesystem::path(o.plotDir) / (std::filesystem::path(s.level).stem().string() + ".png"))
                    .string();
            std::string perr;
            if (!plotShotMap(s, assets + "/BradBunR.ttf", png, perr)) err << "noctelle-lab: " << perr << "\n";
        }
    }
    if (o.json) {
        out << "[";
        for (size_t i = 0; i < solutions.size(); ++i)
            out << (i ? ",\n " : "") << labSolutionJson(solutions[i]);
        out << "]\n";
        return code;
    }
    char line[512];
    std::snprintf(line, sizeof line, "%-14s %-4s %-7s %-5s %-7s %-8s %-6s %s\n", "level", "won", "apples",
                  "stars", "score", "seconds", "plays", "sequence");
    out << line;
    for (const LabLevelSolution& s : solutions) {
        if (!s.playable) {
            out << s.level << ": cannot be played: " << s.error << "\n";
            continue;
        }
        const std::string apples = std::to_string(s.fewestApples) + "/" + std::to_string(s.apples);
        std::snprintf(line, sizeof line, "%-14s %-4s %-7s %-5d %-7d %-8.1f %-6d ", s.level.c_str(),
                      s.winnable ? "yes" : "no", s.winnable ? apples.c_str() : "-", s.stars, s.bestScore,
                      s.seconds, s.plays);
        out << line;
        if (!s.winnable) out << "(best: " << s.mostDestroyed << " of " << s.nuisances << " nuisances) ";
        out << sequenceText(s.throwers, s.shots) << "\n";
        if (!s.endlessShots.empty())
            out << "    every nuisance gone but the level never ends after: "
                << sequenceText(s.endlessThrowers, s.endlessShots) << "\n";
    }
    size_t won = 0, plays = 0;
    double busy = 0;
    uint64_t frames = 0;
    for (const LabLevelSolution& s : solutions) {
        won += s.winnable;
        plays += static_cast<size_t>(s.plays);
        busy += s.seconds;
        frames += s.frames;
    }
    std::snprintf(
        line, sizeof line,
        "%zu levels, %zu winnable, %.1f s on %d workers; %zu plays, %llu frames, %.0f times real time "
        "per worker, level openings included\n",
        solutions.size(), won, wall,
        o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), plays,
        static_cast<unsigned long long>(frames), busy > 0 ? static_cast<double>(frames) / busy / 60.0 : 0.0);
    out << line;
    if (shortOfThree.empty()) {
        out << "three stars reached on every level\n";
    } else {
        out << "three stars not reached:";
        for (const std::string& l : shortOfThree)
            out << " " << l;
        out << "\n";
    }
    return code;
}

} // namespace noctelle
