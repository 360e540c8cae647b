/*
 * Finds winning shot sequences for levels by farming trial plays out to a pool of workers, then
 * prints the results as a table or as JSON, with heatmap pictures on request. Arguments are parsed
 * first, the assets folder is resolved to an absolute path, and the worlds list supplies the level
 * names and their worlds. solveLevels then drives one LevelSearch per level: a search hands out a
 * batch of runs, the pool plays them, and the complete batch goes back to the search, which either
 * ends or asks for another. Progress and error messages go to the error stream, so the result
 * stream can be piped.
 */
#include "tools/LabSolve.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>

#include "content/WorldObject.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "core/JsonText.h"
#include "engine/FileUtils.h"
#include "host/HostOptions.h"
#include "tools/LabSolvePool.h"
#include "tools/LevelSearch.h"
#include "tools/PlotHeatmap.h"

namespace noctelle {

// Holds only the arguments; runLabSolve puts the program and command name in front, both in the
// help and after a bad argument.
const char* const kLabSolveUsage =
    "LEVEL... | --all [--assets DIR] [--jobs N] [--json] [--plot DIR] [--pan DX,DY]";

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
    "  --pan DX,DY    drag the view by DX,DY before every shot, as `play --pan` does\n"
    "\n"
    "The first shot is tried over a fine grid (every 2 degrees, every 0.25 of power), each later\n"
    "one over a coarser grid (5 degrees, 0.5) from the best few states the shots before left\n"
    "(nuisances destroyed, then score), with a finer look around the best tries of each grid.\n"
    "The search stops at the first number of apples that wins. Editable throwers are set before\n"
    "the first shot; until an apple lands in one, the tries of a grid that reach one are played\n"
    "again with every combination of the throwers' notches, and those go on like any other.\n";

// %g drops trailing zeros, so 45 stays "45" and 0.25 stays "0.25". The text serves both as an
// option value and as a raw JSON number.
std::string shortNumber(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

// Builds the options that replay a solution. Throwers come first because they are set before the
// first shot: thrower 0 at 45 degrees and power 2.5, then a shot of 30 at 4, gives "--thrower
// 0,45,2.5 --shot 30,4". With nothing to list the text is empty.
std::string sequenceText(const std::vector<LabThrower>& throwers, const std::vector<LabShot>& shots) {
    std::string t;
    for (const LabThrower& th : throwers)
        t += (t.empty() ? "" : " ") + std::string("--thrower ") + std::to_string(th.index) + "," +
             shortNumber(th.angleDegrees) + "," + shortNumber(th.power);
    for (const LabShot& shot : shots) {
        // The pan is written ahead of its own shot, since the view is dragged before that shot is
        // fired.
        if (shot.pans())
            t += (t.empty() ? "" : " ") + std::string("--pan ") + shortNumber(shot.panX) + "," +
                 shortNumber(shot.panY);
        t += (t.empty() ? "" : " ") + std::string("--shot ") + shortNumber(shot.angleDegrees) + "," +
             shortNumber(shot.power);
    }
    return t;
}

// Shows how far the solving has come: a bar redrawn in place on a terminal, plain lines in a log,
// nothing when switched off.
class Progress {
  public:
    // The terminal test looks at descriptor 2, not at the stream passed in, so err is expected to
    // be the process's standard error.
    Progress(std::ostream& err, bool on, size_t levels)
        : err_(err), on_(on), tty_(on && isatty(2)), levels_(levels), t0_(std::chrono::steady_clock::now()) {}
    // The last argument names the level that has just ended and is empty for a mere refresh; in a
    // log a refresh writes nothing, which keeps it to one line per level.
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
        // Multiplying before dividing keeps the whole-number result useful: 7 of 20 levels gives
        // 30 * 7 / 20 = 10 marks, while 7 / 20 first would give 0. Without levels the bar is full,
        // which also avoids dividing by zero.
        const int fill = levels_ ? static_cast<int>(width * levelsDone / levels_) : width;
        std::string bar(static_cast<size_t>(fill), '#');
        bar.resize(width, '.');
        char line[160];
        // The carriage return goes back to the start of the line to draw over the previous bar,
        // and the trailing blanks cover what a slightly longer text left behind.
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

// Reads the arguments from left to right and stops at the first bad one. In the failing returns
// the comma operator sets the reason first and then yields false.
bool parseLabSolveArgs(const std::vector<std::string>& args, LabSolveOptions& out, std::string& error) {
    // Starts from the defaults, so nothing from an earlier use of the same object survives.
    out = LabSolveOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument and moves the loop past it. That argument is not checked
        // for a leading dash, which is what lets "--pan -20,5" through instead of reading "-20,5"
        // as an option.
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
            // Help ends the parsing at once, so later arguments are not looked at and the check
            // for a level or --all below does not apply.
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
            // The number must use up the whole text: "8x" fails because strtol stops at the x. A
            // value too large for long comes back as the largest or smallest long, so the range
            // test catches it too.
            if (val.empty() || end != val.c_str() + val.size() || n < 1 || n > 1024)
                return error = "--jobs takes a number of processes (1 to 1024), not '" + val + "'", false;
            out.jobs = static_cast<int>(n);
        } else if (a == "--pan") {
            if (!value(val)) return false;
            const size_t comma = val.find(',');
            char* end = nullptr;
            // Without a comma the first part is the whole text and the second is empty, which
            // fails below. In "10,5,3" the second part is "5,3", which strtod does not read to its
            // end, so that fails as well.
            const std::string xs = val.substr(0, comma),
                              ys = comma == std::string::npos ? "" : val.substr(comma + 1);
            const double x = std::strtod(xs.c_str(), &end);
            const bool xOk = !xs.empty() && end == xs.c_str() + xs.size();
            const double y = std::strtod(ys.c_str(), &end);
            const bool yOk = !ys.empty() && end == ys.c_str() + ys.size();
            // The comparisons are negated on purpose: strtod accepts "nan", and a NaN fails every
            // comparison, so a plain "greater than" test would let it pass.
            if (!xOk || !yOk || !(std::fabs(x) <= 100000.0) || !(std::fabs(y) <= 100000.0))
                return error = "--pan takes DX,DY, not '" + val + "'", false;
            out.panX = static_cast<float>(x);
            out.panY = static_cast<float>(y);
        } else if (!a.empty() && a[0] == '-') {
            return error = "unknown option " + a, false;
        } else {
            out.levels.push_back(a);
        }
    }
    // Exactly one source of levels is required, either names or --all.
    if (out.all && !out.levels.empty()) return error = "either levels or --all, not both", false;
    if (!out.all && out.levels.empty())
        return error = "which levels? (noctelle-lab solve LEVEL... or --all)", false;
    return true;
}

// Returns the assets folder as an absolute, tidied path, or "" when there is none. A folder named
// by the caller is taken or refused; a wrong one does not fall back to the search, so a typing
// error cannot lead to other assets.
std::string labAssetsFolder(const std::string& assets) {
    std::error_code ec;
    if (!assets.empty()) {
        if (!std::filesystem::is_directory(assets, ec)) return "";
        return std::filesystem::absolute(assets, ec).lexically_normal().string();
    }
    char* base = SDL_GetBasePath();
    // SDL returns null when it cannot tell the program's folder, and a std::string must not be
    // built from null. SDL allocates the text, so it is copied before being freed.
    const std::string dir = base ? base : "";
    SDL_free(base);
    const std::string found = findAssets(dir);
    if (found.empty()) return "";
    return std::filesystem::absolute(found, ec).lexically_normal().string();
}

// Same result as labAssetsFolder, with the reason written to err on failure; callers need only
// test for "".
std::string labAssetsFolderOrSay(const std::string& assets, std::ostream& err) {
    const std::string found = labAssetsFolder(assets);
    if (found.empty())
        err << "noctelle-lab: "
            << (assets.empty() ? "no assets folder found; use --assets DIR"
                               : "--assets " + assets + " is not a folder")
            << "\n";
    return found;
}

// Lists pairs of level and world file in the order of the worlds list. The resource root is set
// before the catalogue is loaded and stays set for the rest of the process.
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

// Solves the levels side by side and fills `out` in the order of `levels`, whichever ends first.
// Returns false, with the reason on err, when the workers cannot be started. The same pan is
// handed to each search.
bool solveLevels(const std::vector<std::string>& levels, const std::string& assetsDir, int jobs,
                 std::vector<LabLevelSolution>& out, std::ostream& err, bool progress, const LabShot& pan) {
    out.clear();
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. The
    // result is then held between 1 and 64, whatever was asked for.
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
        searches.push_back(std::make_unique<LevelSearch>(l, pan));

    // A batch is the runs one search waits for; its results are gathered by position.
    struct Batch {
        size_t search = 0;
        std::vector<LabRunResult> results;
        // Results still awaited; the search moves on when this reaches zero, so a batch needs at
        // least one run.
        size_t missing = 0;
    };
    std::vector<Batch> batches(searches.size());
    std::unordered_map<uint64_t, std::pair<size_t, size_t>> owner; // run id -> search, position
    // Ids keep counting up over all levels and are not reused, so an answer can be matched to its
    // run without knowing which batch is current.
    uint64_t nextId = 1;
    // Replaces the search's batch outright, so it may be called only once the previous batch is
    // complete. Each run is entered in `owner` before the pool gets it.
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
    // Tops the searches in flight up to the limit: with 4 workers, 6 levels are open, and a
    // seventh starts when one of them ends.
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
            // An id that is unknown or already answered is dropped; counting it would complete a
            // batch too early.
            if (it == owner.end()) continue;
            const size_t s = it->second.first;
            Batch& b = batches[s];
            // Runs come back in any order, so the position recorded at submission decides the
            // slot. The map entry is read here and erased only afterwards, because erasing
            // invalidates the iterator.
            b.results[it->second.second] = d.second;
            owner.erase(it);
            ++plays;
            if (--b.missing > 0) continue;
            std::vector<LabRunResult> results;
            // Takes the results out of the batch, as submit fills the same batch again for the
            // next round.
            results.swap(b.results);
            std::vector<LabRun> more = searches[s]->next(results);
            // Asked only after next(), which has just digested the results and may have ended the
            // search; otherwise `more` is the following batch.
            if (searches[s]->finished()) {
                // Counted before startMore, which needs the freed place to open another level.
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

// Writes one level as a JSON object. Shots become pairs of angle and power, throwers triples of
// index, angle and power: a single shot of 30 at 4 reads [[30,4]].
std::string labSolutionJson(const LabLevelSolution& s) {
    auto shots = [](const std::vector<LabShot>& v) {
        JsonArray a;
        for (const LabShot& shot : v)
            a.raw(JsonArray().raw(shortNumber(shot.angleDegrees)).raw(shortNumber(shot.power)).done());
        return a.done();
    };
    auto throwers = [](const std::vector<LabThrower>& v) {
        JsonArray a;
        for (const LabThrower& t : v)
            a.raw(JsonArray().num(t.index).raw(shortNumber(t.angleDegrees)).raw(shortNumber(t.power)).done());
        return a.done();
    };
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", s.seconds);
    return JsonObject()
        .str("level", s.level)
        .str("world", s.world)
        .flag("playable", s.playable)
        .flag("winnable", s.winnable)
        .num("apples", s.apples)
        .num("fewestApples", s.fewestApples)
        .num("stars", s.stars)
        .flag("threeStars", s.threeStarsReached())
        .num("bestScore", s.bestScore)
        .raw("starThresholds",
             JsonArray().num(s.starThresholds[0]).num(s.starThresholds[1]).num(s.starThresholds[2]).done())
        .num("nuisances", s.nuisances)
        .num("mostDestroyed", s.mostDestroyed)
        .raw("shots", shots(s.shots))
        .raw("throwers", throwers(s.throwers))
        .raw("endlessShots", shots(s.endlessShots))
        .raw("endlessThrowers", throwers(s.endlessThrowers))
        .raw("seconds", secs)
        .num("plays", s.plays)
        .num("frames", static_cast<long long>(s.frames))
        .str("error", s.error)
        .done();
}

// Runs the command and returns its exit code: 2 for bad arguments or no assets folder, 1 when the
// work cannot be done or some level cannot be played, otherwise 0. A level that is playable but
// not won leaves the code at 0.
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
    // Needed even when levels are named on the command line, since it also tells which world each
    // belongs to.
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
    // Done before the search so that an unusable folder is noticed before the long work. The test
    // afterwards decides, which lets an existing folder pass.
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
    // Serves only to carry the drag; its angle and power are left at their defaults.
    LabShot pan;
    pan.panX = o.panX;
    pan.panY = o.panY;
    if (!solveLevels(levels, assets, o.jobs, solutions, err, true, pan)) return 1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    int code = 0;
    std::vector<std::string> shortOfThree;
    for (LabLevelSolution& s : solutions) {
        // Looked up by bare file name, so a level given as "some/folder/M01_01.xml" finds the
        // world listed for "M01_01.xml". A file not in the list keeps the world its solution
        // already had.
        auto w = worldOf.find(std::filesystem::path(s.level).filename().string());
        if (w != worldOf.end()) s.world = w->second;
        if (!s.playable) code = 1;
        if (s.playable && !s.threeStarsReached()) shortOfThree.push_back(s.level);
        if (!o.plotDir.empty() && s.playable) {
            const std::string png =
                (std::filesystem::path(o.plotDir) / (std::filesystem::path(s.level).stem().string() + ".png"))
                    .string();
            std::string perr;
            // A picture that fails is reported but does not change the exit code.
            if (!plotShotMap(s, assets + "/BradBunR.ttf", png, perr)) err << "noctelle-lab: " << perr << "\n";
        }
    }
    // The table and totals are skipped here, so that the output stays one parsable array. Levels
    // that cannot be played are included, with their error field.
    if (o.json) {
        out << "[";
        for (size_t i = 0; i < solutions.size(); ++i)
            out << (i ? ",\n " : "") << labSolutionJson(solutions[i]);
        out << "]\n";
        return code;
    }
    char line[512];
    // The column widths must match those of the row format below, or the headings drift off their
    // columns.
    std::snprintf(line, sizeof line, "%-14s %-4s %-7s %-5s %-7s %-8s %-6s %s\n", "level", "won", "apples",
                  "stars", "score", "seconds", "plays", "sequence");
    out << line;
    for (const LabLevelSolution& s : solutions) {
        if (!s.playable) {
            out << s.level << ": cannot be played: " << s.error << "\n";
            continue;
        }
        // Fewest apples that won over the apples the level gives, such as "2/5"; shown only for a
        // won level, otherwise the column has a dash.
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
    // The speed takes 60 frames as one second of play and divides by the levels' summed seconds,
    // not the wall time: 360000 frames over 100 summed seconds is 3600 a second, or 60 times real
    // time. With no time summed it prints 0 instead of dividing by zero.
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
