/*
 * Turns one solve, check and measure pass over the listed levels into a single HTML page with
 * pictures beside it. Solutions and measures are kept in the order of the worlds list and matched
 * by position, while check problems and sequences are matched by level file name. One LabGame then
 * draws the previews, and the gathered records go to labReportHtml, which builds the page as a
 * string without touching the disk. A failed picture is reported and left out, whereas a failed
 * solve or measure ends the command before any page is written.
 */
#include "tools/LabReport.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "core/LocalizedStrings.h"
#include "engine/FileUtils.h"
#include "tools/LabCheck.h"
#include "tools/LabMeasure.h"
#include "tools/LabPlay.h"
#include "tools/LabRender.h"
#include "tools/LabSolve.h"
#include "tools/PlotHeatmap.h"

namespace noctelle {

const char* const kLabReportUsage = "-o DIR [--assets DIR] [--jobs N]";

namespace {

namespace fs = std::filesystem;

const char* const kHelp =
    "Solves every level of the worlds list (as `solve --all`), draws each level with the flight\n"
    "paths of the sequence found (as `render`) and its first-shot heatmap (as `solve --plot`),\n"
    "runs `check` and `measure` over the pack (the recorded sequences of the solutions file\n"
    "beside the assets, else the ones found), and writes DIR/index.html with the pictures in\n"
    "DIR/levels/. Open the page in any browser; it needs nothing else.\n";

// Escapes text for use between tags and inside attributes. Single quotes pass unchanged, so
// attributes filled with it must stand in double quotes. Going character by character keeps the
// entities from being escaped again: a<b&c becomes a&lt;b&amp;c.
std::string html(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
        case '&':
            o += "&amp;";
            break;
        case '<':
            o += "&lt;";
            break;
        case '>':
            o += "&gt;";
            break;
        case '"':
            o += "&quot;";
            break;
        default:
            o += c;
        }
    }
    return o;
}

// %g drops trailing zeros and keeps six significant digits: 45 stays 45, and 123.4567 becomes
// 123.457.
std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

// Writes throwers and shots as `play` reads them, each with a space in front, so the result can
// follow a level name directly. A shot at 45 degrees with power 3.5 gives " --shot 45,3.5".
std::string playArgs(const std::vector<LabThrower>& throwers, const std::vector<LabShot>& shots) {
    std::string t;
    for (const LabThrower& th : throwers)
        t += " --thrower " + std::to_string(th.index) + "," + num(th.angleDegrees) + "," + num(th.power);
    for (const LabShot& s : shots)
        t += " --shot " + num(s.angleDegrees) + "," + num(s.power);
    return t;
}

// Three signs in every case: 2 gives two full stars and a hollow one, and more than 3 still gives
// three.
std::string stars(int n) {
    std::string s;
    for (int i = 0; i < 3; ++i)
        s += i < n ? "&#9733;" : "&#9734;";
    return s;
}

// The class names here are repeated as plain strings in measuresHtml and labReportHtml; a rename
// has to be made in both places. "lost", "short" and "win" also come from the `kind` computed for
// a card.
const char* const kStyle = R"(
body{margin:0;background:#15171f;color:#e6e6ee;font:15px/1.45 system-ui,sans-serif}
header{padding:24px 32px;background:#1d2030;border-bottom:1px solid #2c3044}
h1{margin:0 0 6px;font-size:26px} h2{margin:36px 32px 12px;font-size:21px}
.sum{color:#aab} .sum b{color:#fff} .bad{color:#ff7a8a} .good{color:#6fdc8c}
.world-sum{margin:-6px 32px 14px;color:#aab}
.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(560px,1fr));gap:18px;padding:0 32px}
.card{background:#1d2030;border:1px solid #2c3044;border-radius:10px;overflow:hidden}
.card.lost{border-color:#7a2f3c} .card.short{border-color:#7a6a2f}
.card h3{margin:0;padding:10px 14px;font-size:18px;display:flex;justify-content:space-between;gap:12px}
.badge{font-size:14px;padding:2px 10px;border-radius:20px;white-space:nowrap}
.badge.win{background:#1f4d2e;color:#8ff0a8} .badge.short{background:#4d431f;color:#f0d98f}
.badge.lost{background:#4d1f28;color:#f08f9d}
.card img{display:block;width:100%;background:#000}
.info{padding:10px 14px} .info div{margin:2px 0}
.stars{color:#ffd257;letter-spacing:2px}
code{display:block;background:#11131a;padding:6px 8px;border-radius:6px;font-size:13px;overflow-x:auto;white-space:nowrap}
.problems{color:#ff9aa6;margin:6px 0 0;padding-left:18px}
.pack{margin:12px 32px;padding:10px 14px;background:#2a1a20;border-radius:8px}
.measures{margin:6px 0 0;padding:0;list-style:none} .measures li{margin:2px 0}
.missed{color:#ff7a8a;font-weight:bold}
footer{padding:30px 32px;color:#778}
)";

// One line per measure, a cross before each goal the level misses.
std::string measuresHtml(const LabLevelMeasure& m) {
    // Its result is ready markup and must not go through html(), which would show the tags as
    // text.
    auto mark = [](bool ok) {
        return ok ? std::string("<span class=\"good\">&#10003;</span> ")
                  : std::string("<span class=\"missed\">&#10007; MISSED</span> ");
    };
    std::ostringstream o;
    char b[160];
    o << "<ul class=\"measures\">";
    // An unplayable level has no figures to show, so the list closes after this one line.
    if (!m.playable) {
        o << "<li>" << mark(false) << "the measures could not play the level: " << html(m.error)
          << "</li></ul>";
        return o.str();
    }
    // Without any throw there is no share to compute, and the test also keeps the division below
    // from a zero. With 3 returns in 200 throws the line shows 1.5 %.
    if (m.owlThrows > 0) {
        std::snprintf(b, sizeof b, "%d of %d throws of the aim grid (%.1f %%) came back onto the owl",
                      m.owlReturns, m.owlThrows, 100.0 * m.owlReturns / m.owlThrows);
        o << "<li>" << mark(m.owlGoal()) << b;
        if (m.sequenceReturns > 0) o << ", " << m.sequenceReturns << " of the recorded sequence";
        o << " (goal: at most 1 %)</li>";
    }
    if (m.stillMeasured) {
        const LabStillness& st = m.still;
        std::snprintf(b, sizeof b,
                      "30 s untouched: moves %.1f px, turns %.3f rad, overlaps %.1f px, %d pests hit",
                      st.move, st.turn, st.overlap, st.hits);
        o << "<li>" << mark(m.stillGoal()) << b;
        // Names one element to look at. A nuisance hit comes first; otherwise move and turn are
        // each divided by their goal to make pixels and radians comparable. With goals of 5 px and
        // 0.1 rad, a move of 4 px (0.8) outranks a turn of 0.05 rad (0.5).
        std::string worst = st.hits                                                ? st.hitElement
                            : st.move / kStillMoveGoal >= st.turn / kStillTurnGoal ? st.moveElement
                                                                                   : st.turnElement;
        // An overlap beyond its goal replaces the choice above, even a hit.
        if (st.overlap > kStillOverlapGoal) worst = st.overlapElements;
        if (!worst.empty()) o << "; worst: " << html(worst);
        o << " (goal: 5 px, 0.1 rad, 3 px, none)</li>";
    }
    if (m.hasSequence) {
        o << "<li>" << mark(m.aimGoal()) << "aim tolerance per shot of the recorded sequence"
          << (m.sequenceWins ? "" : " (it does not win as recorded)") << ":";
        for (float t : m.tolerance) {
            std::snprintf(b, sizeof b, " %.2f", static_cast<double>(t));
            // A negative tolerance stands for no value and is shown as a dash, which keeps the
            // later shots in their places.
            o << (t < 0.f ? " -" : b);
        }
        o << " (goal: the last at least 0.40)</li><li><code>noctelle-lab play " << html(m.level)
          << html(playArgs(m.sequence.throwers, m.sequence.shots)) << "</code></li>";
    }
    o << "</ul>";
    return o.str();
}

} // namespace

bool parseLabReportArgs(const std::vector<std::string>& args, LabReportOptions& out, std::string& error) {
    out = LabReportOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reads the argument after the current one and moves i onto it, so the loop does not take
        // it for an option. `a` is bound to the string and not to i, so the messages still name
        // the option after the step. A missing and an empty value are refused alike.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return !into.empty() || (error = a + " needs a value", false);
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
            return true;
        } else if (a == "-o" || a == "--output") {
            if (!value(out.output)) return false;
        } else if (a == "--assets") {
            if (!value(out.assets)) return false;
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // The whole text must be a number: "4x" stops strtol early and is refused. A number
            // too large for long comes back as the largest or smallest long, which the range test
            // then refuses.
            if (end != v.c_str() + v.size() || n < 1 || n > 1024)
                return error = "--jobs takes a number of processes (1 to 1024), not '" + v + "'", false;
            out.jobs = static_cast<int>(n);
        } else {
            return error = (a.empty() || a[0] != '-' ? "unexpected argument " : "unknown option ") + a, false;
        }
    }
    // Checked after the loop because -o may stand anywhere; help has already returned by then.
    if (out.output.empty()) return error = "where to? (-o DIR)", false;
    return true;
}

// Builds the page in two passes: the first counts and collects names for the header, which comes
// before the cards, the second writes the cards world by world. Every entry needs a solution,
// while its measure may be null and its picture names empty.
std::string labReportHtml(const std::vector<LabReportLevel>& levels,
                          const std::vector<std::string>& packProblems, double seconds) {
    size_t won = 0, three = 0, problems = packProblems.size();
    std::vector<std::string> notWon, shortOfThree, missing;
    for (const LabReportLevel& l : levels) {
        const LabLevelSolution& s = *l.solution;
        // A level without a measure is not counted as missing a goal.
        if (l.measure && !l.measure->allGoals()) missing.push_back(s.level);
        problems += l.problems.size();
        if (s.winnable)
            ++won;
        else
            notWon.push_back(s.level);
        // A level that cannot be won is listed as not won only, not again among those short of
        // three stars.
        if (s.threeStarsReached())
            ++three;
        else if (s.winnable)
            shortOfThree.push_back(s.level);
    }
    std::ostringstream o;
    // The first two counts are good only when they equal the number of levels, the last only when
    // it is zero.
    o << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>La Noctelle: level "
         "report</title>"
      << "<style>" << kStyle << "</style></head><body>\n<header><h1>Level report</h1><div class=\"sum\"><b>"
      << levels.size() << "</b> levels: <b class=\"" << (won == levels.size() ? "good" : "bad") << "\">"
      << won << "</b> winnable, <b class=\"" << (three == levels.size() ? "good" : "bad") << "\">" << three
      << "</b> with three stars, <b class=\"" << (problems ? "bad" : "good") << "\">" << problems
      << "</b> problems from the check.";
    if (!notWon.empty()) {
        o << "<br>Not won:";
        // The links lead to the card whose id is the same escaped file name.
        for (const std::string& l : notWon)
            o << " <a href=\"#" << html(l) << "\">" << html(l) << "</a>";
    }
    if (!shortOfThree.empty()) {
        o << "<br>Won without three stars:";
        for (const std::string& l : shortOfThree)
            o << " <a href=\"#" << html(l) << "\">" << html(l) << "</a>";
    }
    if (!missing.empty()) {
        o << "<br><span class=\"missed\">&#10007; Missing a goal of the measures:</span>";
        for (const std::string& l : missing)
            o << " <a href=\"#" << html(l) << "\">" << html(l) << "</a>";
    }
    o << "</div></header>\n";
    if (!packProblems.empty()) {
        o << "<div class=\"pack\"><b>Problems of the pack</b><ul class=\"problems\">";
        for (const std::string& p : packProblems)
            o << "<li>" << html(p) << "</li>";
        o << "</ul></div>\n";
    }

    for (size_t i = 0; i < levels.size();) {
        // A group is a run of neighbours with the same world, so the levels must arrive sorted by
        // world; a world split in two would get two headings. The first level always matches
        // itself, so end passes i and the outer loop, which has no step of its own, moves on.
        const std::string world = levels[i].world;
        size_t end = i;
        size_t wWon = 0, wThree = 0;
        while (end < levels.size() && levels[end].world == world) {
            // A true result adds 1 to the count.
            wWon += levels[end].solution->winnable;
            wThree += levels[end].solution->threeStarsReached();
            ++end;
        }
        // A world without a readable name is headed by its file name; with one, the file name
        // follows in brackets if it differs.
        o << "<h2>" << html(levels[i].worldName.empty() ? world : levels[i].worldName);
        if (!levels[i].worldName.empty() && levels[i].worldName != world)
            o << " <small>(" << html(world) << ")</small>";
        o << "</h2><div class=\"world-sum\">" << (end - i) << " levels, " << wWon << " winnable, " << wThree
          << " with three stars</div>\n<div class=\"grid\">\n";
        for (; i < end; ++i) {
            const LabReportLevel& l = levels[i];
            const LabLevelSolution& s = *l.solution;
            // An unplayable level also counts as lost unless its solution says it is winnable. The
            // badge always carries the kind, but a winning card gets no extra class and keeps the
            // plain border.
            const char* kind = !s.winnable ? "lost" : s.threeStarsReached() ? "win" : "short";
            o << "<div class=\"card " << (kind[0] == 'w' ? "" : kind) << "\" id=\"" << html(s.level)
              << "\"><h3><span>" << html(s.level) << "</span><span class=\"badge " << kind << "\">";
            if (!s.playable)
                o << "cannot be played";
            else if (s.winnable)
                o << "<span class=\"stars\">" << stars(s.stars) << "</span> with " << s.fewestApples << " of "
                  << s.apples << " apples";
            else
                o << "not won: " << s.mostDestroyed << " of " << s.nuisances << " nuisances";
            o << "</span></h3>\n";
            if (!l.preview.empty())
                o << "<a href=\"" << html(l.preview) << "\"><img loading=\"lazy\" src=\"" << html(l.preview)
                  << "\" alt=\"" << html(s.level) << " with the flight paths of its sequence\"></a>\n";
            if (!l.heatmap.empty())
                o << "<a href=\"" << html(l.heatmap) << "\"><img loading=\"lazy\" src=\"" << html(l.heatmap)
                  << "\" alt=\"first-shot heatmap of " << html(s.level) << "\"></a>\n";
            o << "<div class=\"info\">";
            if (!s.playable) {
                o << "<div class=\"bad\">" << html(s.error) << "</div>";
            } else {
                if (s.winnable) o << "<div>Best score found: <b>" << s.bestScore << "</b></div>";
                // The thresholds are stored from one star upwards, so index 2 is the strictest and
                // is printed first.
                o << "<div>Stars for at most " << s.starThresholds[2] << " / " << s.starThresholds[1] << " / "
                  << s.starThresholds[0] << " apples (three / two / one), " << s.apples << " apples, "
                  << s.nuisances << " nuisances</div>";
                // Also shown for a level that was not won, where it is the best attempt and is
                // labelled so.
                if (!s.shots.empty() || !s.throwers.empty())
                    o << "<div>" << (s.winnable ? "Winning sequence" : "Best sequence found")
                      << ":</div><code>noctelle-lab play " << html(s.level)
                      << html(playArgs(s.throwers, s.shots)) << "</code>";
                if (!s.endlessShots.empty())
                    o << "<div class=\"bad\">Every nuisance gone, but the level never ends after:</div><code>"
                      << "noctelle-lab play " << html(s.level)
                      << html(playArgs(s.endlessThrowers, s.endlessShots)) << "</code>";
                char t[96];
                std::snprintf(t, sizeof t, "%.1f s of solving, %d plays", s.seconds, s.plays);
                o << "<div class=\"sum\">" << t << "</div>";
            }
            // Outside the playable branch, so measures and problems appear even for a level the
            // solver could not play.
            if (l.measure) o << measuresHtml(*l.measure);
            if (!l.problems.empty()) {
                o << "<ul class=\"problems\">";
                for (const std::string& p : l.problems)
                    o << "<li>" << html(p) << "</li>";
                o << "</ul>";
            }
            o << "</div></div>\n";
        }
        o << "</div>\n";
    }
    char t[64];
    std::snprintf(t, sizeof t, "%.0f", seconds);
    o << "<footer>Written by noctelle-lab report in " << t << " s.</footer>\n</body></html>\n";
    return o.str();
}

namespace {

// The name of a world as the player reads it: its "Name" looked up in the English texts.
std::string worldName(const std::string& assets, const std::string& worldFile,
                      const std::map<std::string, std::string>& texts) {
    // Gives "" when the file cannot be loaded, which makes the page fall back to the file name. A
    // key without an English text is returned as it is. pugixml yields empty text for a missing
    // node, so a file without a name needs no test of its own.
    pugi::xml_document doc;
    const fs::path file = fs::path(assets) / "FromEditor/XANU_LIVE/XMLDatas/Worlds" / worldFile;
    if (!doc.load_file(file.c_str())) return "";
    const std::string key = doc.child("World").child("Name").text().as_string();
    auto it = texts.find(key);
    return it != texts.end() ? it->second : key;
}

std::map<std::string, std::string> englishTexts(const std::string& assets) {
    std::map<std::string, std::string> table;
    // Binary mode hands the parser the bytes unchanged; a file that cannot be opened simply gives
    // none.
    std::ifstream in(fs::path(assets) / "locale/en/localizable.strings", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    readLocalizableStrings(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), table);
    return table;
}

} // namespace

// Returns 0 once the page is written, 2 for a bad argument or assets folder, and 1 for a failure
// after that. The order matters: the solver's sequences feed the measures, and both must be
// complete before the cards are assembled.
int runLabReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    LabReportOptions o;
    std::string error;
    if (!parseLabReportArgs(args, o, error)) {
        err << "noctelle-lab report: " << error << "\nusage: noctelle-lab report " << kLabReportUsage << "\n";
        return 2;
    }
    if (o.help) {
        out << "usage: noctelle-lab report " << kLabReportUsage << "\n\n" << kHelp;
        return 0;
    }
    const std::string assets = labAssetsFolderOrSay(o.assets, err);
    if (assets.empty()) return 2;
    std::error_code ec;
    fs::create_directories(fs::path(o.output) / "levels", ec);
    // The folder's presence decides, not the result of creating it, so a report can be written
    // again over an earlier one.
    if (!fs::is_directory(fs::path(o.output) / "levels", ec)) {
        err << "noctelle-lab: cannot make the folder " << o.output << "\n";
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();

    const auto listed = labListedLevels(assets);
    if (listed.empty()) {
        err << "noctelle-lab: the worlds list of " << assets << " names no level\n";
        return 1;
    }
    // Later code reads listed[i], solutions[i] and measures[i] as the same level, so this order
    // must be kept throughout.
    std::vector<std::string> names;
    for (const auto& l : listed)
        names.push_back(l.first);
    std::vector<LabLevelSolution> solutions;
    if (!solveLevels(names, assets, o.jobs, solutions, err, true)) return 1;

    // The check reads the pack the way the game does; each problem goes to the level whose file
    // it is about, the rest to the pack.
    eng::FileUtils::instance().setResourceRoot(assets);
    LabCheck check;
    check.run();
    std::map<std::string, std::vector<std::string>> problemsOf;
    std::vector<std::string> packProblems;
    for (const LabCheck::Problem& p : check.problems()) {
        // Only the last part of the path is compared, so the folder a problem was found in does
        // not matter.
        const std::string base = fs::path(p.file).filename().string();
        bool placed = false;
        for (const std::string& level : names)
            if (base == level) {
                problemsOf[level].push_back(p.message);
                placed = true;
            }
        // No card names the file here, so it is put before the message.
        if (!placed) packProblems.push_back(p.file + ": " + p.message);
    }

    // The recorded sequences where the solutions file has one, the solver's own elsewhere.
    std::map<std::string, LabSequence> sequences;
    // Entered first, so that a recorded sequence read below replaces the solver's for the same
    // level. A level that was neither won nor recorded gets no entry.
    for (const LabLevelSolution& s : solutions)
        if (s.winnable) sequences[s.level] = {s.throwers, s.shots};
    const std::string solutionsFile = labDefaultSolutions(assets);
    if (!solutionsFile.empty()) {
        std::vector<std::string> unread;
        for (const auto& [level, seq] : readLabSequences(solutionsFile, unread))
            sequences[level] = seq;
        // What could not be read from the solutions file is shown on the page with the pack's
        // problems.
        for (const std::string& p : unread)
            packProblems.push_back(p);
    }
    std::vector<LabLevelMeasure> measures;
    if (!measureLevels(names, sequences, assets, o.jobs, LabMeasureWhat(), measures, err)) return 1;

    const auto texts = englishTexts(assets);
    std::map<std::string, std::string> worldNames;
    std::vector<LabReportLevel> page;
    {
        // All previews share this game, as a process may have only one. The block ends its life,
        // and so removes its data folder, before the page is written.
        LabGame game;
        // A failed start does not end the report: the previews are left out, and everything else
        // is still produced.
        const int started = game.start(assets, err);
        for (size_t i = 0; i < solutions.size(); ++i) {
            // A reference, since the page keeps pointers into solutions and measures; neither
            // vector may grow or shrink until labReportHtml has run.
            LabLevelSolution& s = solutions[i];
            s.world = listed[i].second;
            LabReportLevel l;
            l.world = s.world;
            // Worlds are shared by many levels, so each world file is read once. An empty name is
            // remembered too.
            if (!worldNames.count(s.world)) worldNames[s.world] = worldName(assets, s.world, texts);
            l.worldName = worldNames[s.world];
            l.solution = &s;
            l.problems = problemsOf[s.level];
            l.measure = &measures[i];
            // A level file abc.xml gives abc.png and abc_first_shot.png. The page stores these
            // names relative to index.html, so the folder can be moved as a whole.
            const std::string stem = fs::path(s.level).stem().string();
            if (started == 0 && s.playable) {
                LabRenderOptions r;
                r.play.level = s.level;
                r.play.shots = s.shots;
                r.play.throwers = s.throwers;
                r.output = (fs::path(o.output) / "levels" / (stem + ".png")).string();
                LabOutcome outcome;
                // Messages are held back and passed on only when the picture fails.
                std::ostringstream renderErr;
                if (renderLevel(game, r, outcome, renderErr) == 0)
                    l.preview = "levels/" + stem + ".png";
                else
                    err << renderErr.str();
            }
            // The heatmap is drawn from the solver's data and not from the game, so it does not
            // depend on `started`.
            if (s.playable) {
                std::string perr;
                const std::string file =
                    (fs::path(o.output) / "levels" / (stem + "_first_shot.png")).string();
                if (plotShotMap(s, assets + "/BradBunR.ttf", file, perr))
                    l.heatmap = "levels/" + stem + "_first_shot.png";
                else
                    err << "noctelle-lab: " << perr << "\n";
            }
            page.push_back(l);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const fs::path index = fs::path(o.output) / "index.html";
    std::ofstream file(index, std::ios::binary);
    file << labReportHtml(page, packProblems, seconds);
    // Flushing pushes the last bytes out before the test. It also catches a file that could not be
    // opened, because the stream has been in a failed state since then.
    if (!file.flush()) {
        err << "noctelle-lab: cannot write " << index.string() << "\n";
        return 1;
    }
    out << index.string() << "\n";
    return 0;
}

} // namespace noctelle
