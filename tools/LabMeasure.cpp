/*
 * Turns a set of levels into many single runs, has a pool of worker processes play them and folds
 * the answers into one record per level. runLabMeasure parses the options, gathers levels and
 * recorded sequences and passes them to measureLevels. That function first submits all the runs
 * and notes under each id what the run is for; it then collects the results, and only when the
 * pool has no more does it work out the aim shares. The goal methods judge a finished record, and
 * the JSON and text writers print it with their verdicts.
 */
#include "tools/LabMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "core/JsonText.h"
#include "tools/LabSolve.h"
#include "tools/LabSolvePool.h"

namespace noctelle {

const char* const kLabMeasureUsage =
    "LEVEL... | --all [--only owl,still,aim] [--last-shot] [--solutions FILE] "
    "[--assets DIR] [--jobs N] [--json]";

namespace {

namespace fs = std::filesystem;

const char* const kHelp =
    "Measures each level by playing it in worker processes, and holds every figure against its\n"
    "goal (a line with MISSED names the goals a level does not keep):\n"
    "  owl    throws of the aiming grid (angle 5..70 degrees by 1, power 1.5..5 by 0.5, one\n"
    "         throw, watched for 1 s after the release) that come back onto the owl: at most 1 %,\n"
    "         and none of the recorded sequence's throws\n"
    "  still  the level left alone 30 s from its first frame: no element moves more than 5 px\n"
    "         or turns more than 0.1 rad, no two go 3 px into each other, no nuisance is hit\n"
    "  aim    each shot of the recorded sequence moved over a 5 x 5 grid (angle -2..+2 degrees,\n"
    "         power -0.2..+0.2), the other shots exact: the share that still wins; the last\n"
    "         shot's share must be at least 0.4\n"
    "\n"
    "  LEVEL...            level file names; --all: the tutorial levels and every level of the\n"
    "                      worlds list\n"
    "  --only LIST         some of owl,still,aim (default: all three)\n"
    "  --last-shot         measure the aim of each sequence's last shot only\n"
    "  --solutions FILE    the recorded sequences (default: assets-src/levels/solutions.txt beside\n"
    "                      the assets)\n"
    "  --assets DIR        the game's assets (default: found like the game finds them)\n"
    "  --jobs N            worker processes (default: one per core)\n"
    "  --json              one JSON array, one object per level\n";

const char* const kTutorialLevels[] = {"M00_01.xml", "M00_03.xml", "M00_02.xml"};

// Five angles by five powers make the 25 cells by which measureLevels divides, so that divisor
// must follow any change in the length of these arrays. Each array must keep its exact 0, which
// marks the cell of the unmoved shot.
const float kAimAngles[] = {-2.f, -1.f, 0.f, 1.f, 2.f};
const float kAimPowers[] = {-0.2f, -0.1f, 0.f, 0.1f, 0.2f};
// Shots that came back onto the owl kept per level to show.
const size_t kReturnShotsKept = 6;

// The format must take one double; the result is cut at 31 characters.
std::string num(float v, const char* format = "%g") {
    char b[32];
    std::snprintf(b, sizeof b, format, static_cast<double>(v));
    return b;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

} // namespace

// A grid that was not thrown counts as kept, but a return in the recorded sequence fails the goal
// in any case. At 1 % of the full grid of 528 throws, 5 returns pass and 6 do not.
bool LabLevelMeasure::owlGoal() const {
    return playable && sequenceReturns == 0 &&
           (owlThrows == 0 ||
            static_cast<float>(owlReturns) <= kOwlReturnsGoal * static_cast<float>(owlThrows));
}

// A level that was not measured for stillness keeps this goal, while one that cannot be played
// fails it.
bool LabLevelMeasure::stillGoal() const {
    return playable && (!stillMeasured || (still.move <= kStillMoveGoal && still.turn <= kStillTurnGoal &&
                                           still.overlap <= kStillOverlapGoal && still.hits == 0));
}

bool LabLevelMeasure::aimGoal() const {
    if (!playable) return false;
    if (tolerance.empty()) return true; // not measured
    // Only the share of the last shot is judged; those of earlier shots are just shown. The exact
    // sequence must win as well, as a good share can come from its neighbours alone.
    return sequenceWins && tolerance.back() >= kAimToleranceGoal;
}

std::string labDefaultSolutions(const std::string& assetsDir) {
    if (assetsDir.empty()) return "";
    std::error_code ec;
    // For assets in "game/assets" this gives "game/assets-src/levels/solutions.txt" once the ".."
    // is folded. With the error code passed, a path that cannot be examined gives an empty result
    // instead of an exception.
    const fs::path p = fs::path(assetsDir) / ".." / "assets-src" / "levels" / "solutions.txt";
    return fs::is_regular_file(p, ec) ? p.lexically_normal().string() : "";
}

std::map<std::string, LabSequence> readLabSequences(const std::string& file,
                                                    std::vector<std::string>& problems) {
    std::map<std::string, LabSequence> out;
    std::ifstream in(file);
    if (!in) {
        problems.push_back(file + ": cannot be read");
        return out;
    }
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted too, so the number in a problem is the line number
        // in the file.
        ++n;
        // Everything from a '#' on is dropped; in a line without one, find gives npos and the
        // whole line is kept.
        const std::vector<std::string> w = words(line.substr(0, line.find('#')));
        if (w.empty()) continue;
        LabPlayOptions o;
        std::string error;
        // Each line is written like the arguments of the play command and goes through the same
        // parser. A line that fails or has no shot is noted and skipped, and the rest are still
        // read.
        if (!parseLabPlayArgs(w, o, error) || o.shots.empty()) {
            problems.push_back(file + ":" + std::to_string(n) + ": " + (error.empty() ? "no shot" : error));
            continue;
        }
        // If a level has several lines, the last good one counts.
        out[o.level] = {o.throwers, o.shots};
    }
    return out;
}

bool parseLabMeasureArgs(const std::vector<std::string>& args, LabMeasureOptions& out, std::string& error) {
    out = LabMeasureOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as a level name. An absent or empty value sets the error and returns false.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return error = a + " needs a value", false;
            into = args[++i];
            return true;
        };
        std::string v;
        // Help returns at once, before the test at the end that asks for levels.
        if (a == "--help" || a == "-h") {
            out.help = true;
            return true;
        } else if (a == "--all") {
            out.all = true;
        } else if (a == "--json") {
            out.json = true;
        } else if (a == "--last-shot") {
            out.aimLastShotOnly = true;
        } else if (a == "--assets") {
            if (!value(out.assets)) return false;
        } else if (a == "--solutions") {
            if (!value(out.solutions)) return false;
        } else if (a == "--only") {
            if (!value(v)) return false;
            // The list replaces the default of all three measures: "--only owl" leaves the other
            // two off. If the option is repeated, the last one counts.
            out.owl = out.still = out.aim = false;
            std::stringstream in(v);
            for (std::string m; std::getline(in, m, ',');) {
                if (m == "owl")
                    out.owl = true;
                else if (m == "still")
                    out.still = true;
                else if (m == "aim")
                    out.aim = true;
                else
                    return error = "--only takes some of owl,still,aim, not '" + v + "'", false;
            }
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // Comparing end with the end of the text refuses trailing characters, as in "4x". Up
            // to 1024 is accepted here, but measureLevels starts no more than 64.
            if (end != v.c_str() + v.size() || n < 1 || n > 1024)
                return error = "--jobs takes a number of processes (1 to 1024), not '" + v + "'", false;
            out.jobs = static_cast<int>(n);
        } else if (!a.empty() && a[0] == '-') {
            return error = "unknown option " + a, false;
        } else {
            out.levels.push_back(a);
        }
    }
    // The two sides are equal when --all and level names are both given or both absent, and these
    // are the two cases to refuse.
    if (out.all == !out.levels.empty())
        return error = out.all ? "--all or levels, not both" : "which levels? (LEVEL... or --all)", false;
    return true;
}

bool measureLevels(const std::vector<std::string>& levels,
                   const std::map<std::string, LabSequence>& sequences, const std::string& assetsDir,
                   int jobs, const LabMeasureWhat& what, std::vector<LabLevelMeasure>& out,
                   std::ostream& err) {
    // Records and levels share their index, which the results rely on below.
    out.assign(levels.size(), LabLevelMeasure());
    // hardware_concurrency may return 0 when the number of cores is not known, hence the lower
    // limit of 1.
    if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::max(1, std::min<int>(jobs, 64));
    LabSolvePool pool;
    std::string error;
    if (!pool.start(jobs, assetsDir, error)) {
        err << "noctelle-lab: " << error << "\n";
        return false;
    }
    // What each run is for: level, measure, and for an aim run the shot moved (-1: none).
    enum class Use { Owl, Still, Aim };
    // Kept per run, because a result brings back only its id and not what was asked.
    struct Purpose {
        size_t level;
        Use use;
        int shot;
        LabShot aim;
    };
    std::vector<Purpose> purposes;
    auto submit = [&](size_t level, Use use, int shot, const LabRun& run, LabShot aim = LabShot()) {
        // The id is the position the purpose is about to take, so submitting and appending must
        // stay paired and in this order.
        pool.submit(purposes.size(), run);
        purposes.push_back({level, use, shot, aim});
    };
    for (size_t i = 0; i < levels.size(); ++i) {
        LabLevelMeasure& m = out[i];
        m.level = levels[i];
        if (what.still) {
            LabRun run;
            run.kind = LabRunKind::Stillness;
            run.level = levels[i];
            submit(i, Use::Still, -1, run);
        }
        if (what.owl) {
            // 66 angles by 8 powers make 528 throws for each level; p runs from 0 (power 1.5) to 7
            // (power 5).
            for (int a = 5; a <= 70; ++a)
                for (int p = 0; p < 8; ++p) {
                    LabRun run;
                    run.kind = LabRunKind::OwlProbe;
                    run.level = levels[i];
                    run.shots = {{static_cast<float>(a), 1.5f + 0.5f * static_cast<float>(p)}};
                    submit(i, Use::Owl, -1, run, run.shots[0]);
                }
        }
        auto s = sequences.find(levels[i]);
        // A level without a recorded sequence still gets its other measures; its tolerance stays
        // empty, which aimGoal reads as not measured.
        if (!what.aim || s == sequences.end()) continue;
        m.hasSequence = true;
        m.sequence = s->second;
        const int n = static_cast<int>(m.sequence.shots.size());
        // -1 marks a shot whose aim is not measured, as happens to the earlier shots with
        // --last-shot. The text line shows it as "-".
        m.tolerance.assign(static_cast<size_t>(n), -1.f);
        LabRun exact;
        exact.kind = LabRunKind::Outcome;
        exact.level = levels[i];
        exact.throwers = m.sequence.throwers;
        exact.shots = m.sequence.shots;
        // The unmoved sequence is played once, under shot -1. It decides sequenceWins and
        // sequenceReturns and fills the centre cell of each shot's grid, so a sequence of three
        // shots takes 1 + 3 * 24 = 73 runs.
        submit(i, Use::Aim, -1, exact);
        for (int k = what.aimLastShotOnly ? n - 1 : 0; k < n; ++k) {
            m.tolerance[static_cast<size_t>(k)] = 0.f;
            for (float da : kAimAngles)
                for (float dp : kAimPowers) {
                    if (da == 0.f && dp == 0.f) continue; // the exact run counts for every shot
                    // Starting from a fresh copy of the exact run keeps the other shots as
                    // recorded and stops the offsets from adding up.
                    LabRun run = exact;
                    run.shots[static_cast<size_t>(k)].angleDegrees += da;
                    run.shots[static_cast<size_t>(k)].power += dp;
                    submit(i, Use::Aim, k, run);
                }
        }
    }

    const size_t total = purposes.size();
    size_t done = 0;
    // Each level has 64 places, so shot 3 of level 2 is counted at 131. The test of the shot
    // number below keeps one level from writing into the places of the next.
    std::vector<int> aimWins(levels.size() * 64, 0); // [level * 64 + shot]
    std::vector<std::pair<uint64_t, LabRunResult>> results;
    while (pool.collect(results)) {
        for (const auto& [id, r] : results) {
            const Purpose& p = purposes[id];
            LabLevelMeasure& m = out[p.level];
            ++done;
            // One failed run makes the whole level unplayable. The first error is kept, because
            // later ones find playable already false.
            if (r.code != 0) {
                // A run the game could not play: the level could not be opened, or the physics
                // aborted on one throw. Either way the player would meet it.
                if (m.playable) m.error = r.error.empty() ? "a run could not be played" : r.error;
                m.playable = false;
                continue;
            }
            switch (p.use) {
            case Use::Still:
                m.stillMeasured = true;
                m.still = r.stillness;
                break;
            case Use::Owl:
                ++m.owlThrows;
                if (r.owlReturns > 0) {
                    ++m.owlReturns;
                    // The shots kept as examples are the first to arrive.
                    if (m.owlReturnShots.size() < kReturnShotsKept) m.owlReturnShots.push_back(p.aim);
                }
                break;
            case Use::Aim:
                if (p.shot < 0) {
                    m.sequenceWins = r.won;
                    m.sequenceReturns = r.owlReturns;
                } else if (r.won && p.shot < 64) {
                    ++aimWins[p.level * 64 + static_cast<size_t>(p.shot)];
                }
                break;
            }
        }
        results.clear();
        // Progress is compared in twentieths: with 200 runs, 9 done gives 0 and 10 done gives 1,
        // so a line is written at that step. The test of total guards the division.
        if (total > 0 && (done * 20 / total) != ((done - 1) * 20 / total))
            err << "\rnoctelle-lab: measured " << done << " of " << total << " runs" << std::flush;
    }
    if (total > 0) err << "\n";
    // The shares wait for all the results, because the exact run may arrive after its neighbours.
    // With 12 winning neighbours and a winning exact run, a shot gets 13 / 25 = 0.52; shots marked
    // -1 are left as they are.
    for (size_t i = 0; i < out.size(); ++i) {
        LabLevelMeasure& m = out[i];
        for (size_t k = 0; k < m.tolerance.size() && k < 64; ++k)
            if (m.tolerance[k] >= 0.f)
                m.tolerance[k] = static_cast<float>(aimWins[i * 64 + k] + (m.sequenceWins ? 1 : 0)) / 25.f;
    }
    return true;
}

std::string labMeasureJson(const LabLevelMeasure& m) {
    std::ostringstream o;
    o << "{\"level\":" << jsonQuote(m.level) << ",\"playable\":" << (m.playable ? "true" : "false")
      << ",\"error\":" << jsonQuote(m.error) << ",\"owlThrows\":" << m.owlThrows
      << ",\"owlReturns\":" << m.owlReturns << ",\"owlReturnShots\":[";
    for (size_t i = 0; i < m.owlReturnShots.size(); ++i)
        o << (i ? "," : "") << "[" << num(m.owlReturnShots[i].angleDegrees) << ","
          << num(m.owlReturnShots[i].power) << "]";
    o << "],\"sequenceReturns\":" << m.sequenceReturns << ",\"owlGoal\":" << (m.owlGoal() ? "true" : "false");
    o << ",\"stillMeasured\":" << (m.stillMeasured ? "true" : "false") << ",\"move\":" << num(m.still.move)
      << ",\"moveElement\":" << jsonQuote(m.still.moveElement) << ",\"turn\":" << num(m.still.turn)
      << ",\"turnElement\":" << jsonQuote(m.still.turnElement) << ",\"overlap\":" << num(m.still.overlap)
      << ",\"overlapElements\":" << jsonQuote(m.still.overlapElements) << ",\"hits\":" << m.still.hits
      << ",\"hitElement\":" << jsonQuote(m.still.hitElement)
      << ",\"stillGoal\":" << (m.stillGoal() ? "true" : "false");
    o << ",\"hasSequence\":" << (m.hasSequence ? "true" : "false")
      << ",\"sequenceWins\":" << (m.sequenceWins ? "true" : "false") << ",\"tolerance\":[";
    for (size_t i = 0; i < m.tolerance.size(); ++i)
        o << (i ? "," : "") << num(m.tolerance[i]);
    o << "],\"aimGoal\":" << (m.aimGoal() ? "true" : "false") << "}";
    return o.str();
}

std::string labMeasureLine(const LabLevelMeasure& m) {
    std::ostringstream o;
    o << m.level << ":";
    // The other figures of an unplayable level may be incomplete, so only the error is shown.
    if (!m.playable) {
        o << " cannot be played: " << m.error << " MISSED";
        return o.str();
    }
    // Without the owl grid this part appears only if a throw of the recorded sequence came back.
    if (m.owlThrows > 0 || m.sequenceReturns > 0) {
        o << " owl " << m.owlReturns << "/" << m.owlThrows;
        if (m.owlThrows > 0) o << " (" << num(100.f * m.owlReturns / m.owlThrows, "%.1f") << " %)";
        if (m.sequenceReturns > 0) o << ", " << m.sequenceReturns << " of the sequence";
        if (!m.owlReturnShots.empty())
            o << " e.g. " << num(m.owlReturnShots[0].angleDegrees) << "," << num(m.owlReturnShots[0].power);
        if (!m.owlGoal()) o << " MISSED";
        o << ";";
    }
    if (m.stillMeasured) {
        const LabStillness& s = m.still;
        o << " still: move " << num(s.move, "%.1f") << " px";
        // The element is named only when the figure would not round to 0.0 at one decimal. The
        // turn below does the same at three decimals, from 0.0005 on.
        if (s.move > 0.05f) o << " (" << s.moveElement << ")";
        o << ", turn " << num(s.turn, "%.3f") << " rad";
        if (s.turn > 0.0005f) o << " (" << s.turnElement << ")";
        o << ", overlap " << num(s.overlap, "%.1f") << " px";
        // The pair is named only when it breaks the goal; smaller overlaps show just the figure.
        if (s.overlap > kStillOverlapGoal) o << " (" << s.overlapElements << ")";
        if (s.hits > 0) o << ", " << s.hits << " hit (" << s.hitElement << ")";
        if (!m.stillGoal()) o << " MISSED";
        o << ";";
    }
    if (m.hasSequence && !m.tolerance.empty()) {
        o << " aim:";
        if (!m.sequenceWins) o << " the sequence does not win";
        for (float t : m.tolerance)
            o << " " << (t < 0.f ? std::string("-") : num(t, "%.2f"));
        if (!m.aimGoal()) o << " MISSED";
        o << ";";
    } else if (!m.hasSequence) {
        o << " aim: no recorded sequence;";
    }
    return o.str();
}

int runLabMeasure(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    LabMeasureOptions o;
    std::string error;
    if (!parseLabMeasureArgs(args, o, error)) {
        err << "noctelle-lab measure: " << error << "\nusage: noctelle-lab measure " << kLabMeasureUsage
            << "\n";
        return 2;
    }
    if (o.help) {
        out << "usage: noctelle-lab measure " << kLabMeasureUsage << "\n\n" << kHelp;
        return 0;
    }
    const std::string assets = labAssetsFolderOrSay(o.assets, err);
    if (assets.empty()) return 2;
    std::vector<std::string> levels = o.levels;
    if (o.all) {
        for (const char* t : kTutorialLevels)
            levels.push_back(t);
        for (const auto& l : labListedLevels(assets))
            levels.push_back(l.first);
    }
    std::map<std::string, LabSequence> sequences;
    // A file given with --solutions takes the place of the one beside the assets.
    const std::string file = o.solutions.empty() ? labDefaultSolutions(assets) : o.solutions;
    if (o.aim) {
        if (file.empty()) {
            err << "noctelle-lab: no solutions file beside " << assets << " (--solutions FILE)\n";
        } else {
            std::vector<std::string> problems;
            sequences = readLabSequences(file, problems);
            for (const std::string& p : problems)
                err << "noctelle-lab: " << p << "\n";
            // A file the user named must yield at least one sequence, or the command stops here.
            // With the default file the levels are simply measured without their aim.
            if (!o.solutions.empty() && sequences.empty()) return 2;
        }
    }
    LabMeasureWhat what;
    what.owl = o.owl;
    what.still = o.still;
    what.aim = o.aim;
    what.aimLastShotOnly = o.aimLastShotOnly;
    std::vector<LabLevelMeasure> measures;
    if (!measureLevels(levels, sequences, assets, o.jobs, what, measures, err)) return 1;
    int missed = 0, unplayable = 0;
    if (o.json) out << "[";
    for (size_t i = 0; i < measures.size(); ++i) {
        const LabLevelMeasure& m = measures[i];
        // Each comparison adds 1 or 0. An unplayable level is counted in both totals, since it
        // fails the goals too.
        missed += !m.allGoals();
        unplayable += !m.playable;
        if (o.json)
            out << (i ? ",\n" : "") << labMeasureJson(m);
        else
            out << labMeasureLine(m) << "\n";
    }
    if (o.json)
        out << "]\n";
    else
        out << measures.size() << " levels measured, " << missed << " missing a goal\n";
    // A missed goal shows in the output but not in the exit code: 1 means that a level could not
    // be played.
    return unplayable ? 1 : 0;
}

} // namespace noctelle
