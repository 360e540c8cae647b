/*
 * Turns the results of a level's first shot into an annotated PNG. plotShotMap checks the grid,
 * derives the cell size from its dimensions, then draws titles, cells, axes, the marked shot and
 * the legend on one canvas. Cells and legend take their colours from the same constants and
 * helper, so they agree. A bad grid, canvas or file comes back as false with a text in error.
 */
#include "tools/PlotHeatmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/LabSolve.h"
#include "tools/PlotCanvas.h"

namespace noctelle {

namespace {

const PlotColor kBackground{24, 26, 36, 255};
const PlotColor kInk{235, 235, 240, 255};
const PlotColor kFaint{150, 155, 170, 255};
const PlotColor kWon{70, 210, 110, 255};
const PlotColor kNothing{52, 58, 84, 255};
const PlotColor kFailed{190, 40, 100, 255};

// t = 0 gives a and t = 1 gives b. Keep t within 0 to 1, since the rounded result is cast to 8
// bits; alpha is fixed at 255.
PlotColor mix(PlotColor a, PlotColor b, float t) {
    auto m = [&](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return PlotColor{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// 1 of n is a dim amber, n - 1 of n a bright yellow.
PlotColor destroyedColor(int k, int n) {
    // With n = 5, k = 1 gives 0, k = 2 gives 1/3 and k = 4 gives 1. For n = 2 the divisor would be
    // 0, so the only partial count gets the bright end.
    const float t = n > 2 ? static_cast<float>(k - 1) / static_cast<float>(n - 2) : 1.f;
    return mix(PlotColor{130, 80, 40, 255}, PlotColor{255, 205, 70, 255}, t);
}

// The order of the tests matters: an unplayed cell shows as failed whatever its other fields hold,
// and a win hides its count.
PlotColor cellColor(const LabShotMap::Cell& c, int nuisances) {
    if (!c.played) return kFailed;
    if (c.won) return kWon;
    if (c.destroyed <= 0) return kNothing;
    // A full count in a cell not marked as won is capped at nuisances - 1, so the blend factor
    // stays at or below 1.
    return destroyedColor(std::min(c.destroyed, std::max(1, nuisances - 1)), nuisances);
}

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

} // namespace

bool plotShotMap(const LabLevelSolution& s, const std::string& fontFile, const std::string& pngPath,
                 std::string& error) {
    const LabShotMap& m = s.map;
    const size_t cols = m.angles.size(), rows = m.powers.size();
    // Each axis needs two values because xOf and yOf divide by the span between the first and the
    // last.
    if (cols < 2 || rows < 2 || m.cells.size() != cols * rows)
        return error = s.level + " has no first-shot map", false;

    // Cells share about 736 by 374 pixels but never shrink below 8: 46 angles give 16 pixels each,
    // while 200 would give 3, so they get 8 and the picture widens.
    const int cw = std::max(8, 736 / static_cast<int>(cols)), ch = std::max(8, 374 / static_cast<int>(rows));
    const int left = 78, top = 78, right = 270, bottom = 70;
    const int gw = cw * static_cast<int>(cols), gh = ch * static_cast<int>(rows);
    PlotCanvas c(left + gw + right, top + gh + bottom, kBackground);
    if (!c.ok()) return error = "cannot make a picture for " + s.level, false;
    c.setFont(fontFile); // without the font the picture is still worth having

    // Title and what the solver found.
    c.text(s.level + ": the first shot", left, 12, 24, kInk);
    std::string found;
    if (s.winnable)
        found = "won with " + std::to_string(s.fewestApples) + " of " + std::to_string(s.apples) +
                " apples, " + std::to_string(s.stars) + (s.stars == 1 ? " star, " : " stars, ") +
                std::to_string(s.bestScore) + " points";
    else
        found = "not won: at best " + std::to_string(s.mostDestroyed) + " of " + std::to_string(s.nuisances) +
                " nuisances with " + std::to_string(s.apples) + " apples";
    for (const LabThrower& t : s.throwers)
        found += "; thrower " + std::to_string(t.index) + " at " + fmt("%g", t.angleDegrees) +
                 " deg, power " + fmt("%g", t.power);
    if (!s.throwers.empty()) found += " (the map: throwers as the level sets them)";
    c.text(found, left, 44, 16, kFaint);

    // Cells: power grows upwards, angle to the right.
    for (size_t a = 0; a < cols; ++a)
        for (size_t p = 0; p < rows; ++p) {
            const int x = left + static_cast<int>(a) * cw;
            const int y = top + static_cast<int>(rows - 1 - p) * ch;
            c.fillRect(x, y, cw - 1, ch - 1, cellColor(m.at(a, p), m.nuisances));
        }

    // Axes, ticks every 10 degrees and every whole power.
    const float a0 = m.angles.front(), a1 = m.angles.back(), p0 = m.powers.front(), p1 = m.powers.back();
    // Maps a value to the centre of its cell, hence gw - cw: with 46 columns of 16 pixels, a0
    // lands at 78 + 8 = 86 and a1 at 78 + 720 + 8 = 806. Ticks match the cells only on an evenly
    // spaced grid.
    auto xOf = [&](float angle) { return left + (angle - a0) / (a1 - a0) * (gw - cw) + cw * 0.5f; };
    auto yOf = [&](float power) { return top + (p1 - power) / (p1 - p0) * (gh - ch) + ch * 0.5f; };
    c.line(left - 4, top + gh + 2, left + gw, top + gh + 2, 1.5f, kFaint);
    c.line(left - 4, top, left - 4, top + gh + 2, 1.5f, kFaint);
    // Starts at the first multiple of 10 in the range, so 12 becomes 20; the small tolerance keeps
    // the last tick despite float rounding.
    for (float a = std::ceil(a0 / 10.f) * 10.f; a <= a1 + 1e-3f; a += 10.f) {
        const float x = xOf(a);
        c.line(x, top + gh + 2, x, top + gh + 8, 1.5f, kFaint);
        c.text(fmt("%g", a), static_cast<int>(x), top + gh + 10, 14, kInk, 1);
    }
    for (float p = std::ceil(p0); p <= p1 + 1e-3f; p += 1.f) {
        const float y = yOf(p);
        c.line(left - 10, y, left - 4, y, 1.5f, kFaint);
        c.text(fmt("%g", p), left - 14, static_cast<int>(y) - 9, 14, kInk, 2);
    }
    c.text(s.throwsRight ? "angle, degrees (0 = straight right, 90 = straight up)"
                         : "angle, degrees (90 = straight up, 180 = straight left)",
           left + gw / 2, top + gh + 34, 15, kFaint, 1);
    c.text("power", left - 44, top - 26, 15, kFaint, 1);

    // The first shot of the sequence found.
    if (!s.shots.empty()) {
        // Placed by value and not by cell index, so a shot between two grid values is marked
        // between their cells.
        const float x = xOf(s.shots[0].angleDegrees), y = yOf(s.shots[0].power);
        c.ring(x, y, 9.f, 5.f, PlotColor{0, 0, 0, 200});
        c.ring(x, y, 9.f, 2.5f, kInk);
    }

    // Legend.
    int ly = top;
    const int lx = left + gw + 28;
    // Each call moves ly down by 26, so the legend rows appear in call order.
    auto swatch = [&](PlotColor col, const std::string& label) {
        c.fillRect(lx, ly, 22, 16, col);
        c.text(label, lx + 32, ly - 1, 15, kInk);
        ly += 26;
    };
    swatch(kWon, "won with this one shot");
    if (m.nuisances > 1) {
        // Every count up to six, else the first, the middle and the last.
        std::vector<int> ks;
        for (int k = m.nuisances - 1; k >= 1; --k)
            ks.push_back(k);
        // Eight nuisances list 7 down to 1, seven entries, which shrink to 7, 4 and 1.
        if (ks.size() > 6) ks = {ks.front(), ks[ks.size() / 2], ks.back()};
        for (int k : ks)
            swatch(destroyedColor(k, m.nuisances),
                   std::to_string(k) + " of " + std::to_string(m.nuisances) + " nuisances destroyed");
    }
    swatch(kNothing, "none destroyed: apple lost");
    bool failed = false;
    for (const LabShotMap::Cell& cell : m.cells)
        failed = failed || !cell.played;
    if (failed) swatch(kFailed, "could not be played");
    if (!s.shots.empty()) {
        ly += 6;
        c.ring(lx + 11, ly + 8, 8.f, 4.f, PlotColor{0, 0, 0, 200});
        c.ring(lx + 11, ly + 8, 8.f, 2.f, kInk);
        c.text(s.winnable ? "first shot of the win found" : "first shot of the best try", lx + 32, ly - 1, 15,
               kInk);
    }
    return c.savePng(pngPath, error);
}

} // namespace noctelle
