/*
 * Keeps named results in one map for the whole process and prints them at the end. Benchmarks
 * store a value and a note under a name; printing merges a fixed list of names with whatever else
 * was stored, notes first and values after. The quick flag is held beside them and changes nothing
 * here. Nothing is locked, so callers must share one thread.
 */
#include "Figures.h"

#include <cstdio>
#include <map>
#include <vector>

namespace noctelle {
namespace bench {

namespace {

struct Figure {
    double value;
    std::string note;
};

// Built at the first call, so it is ready however early a figure is recorded.
std::map<std::string, Figure>& figures() {
    static std::map<std::string, Figure> f;
    return f;
}

bool g_quick = false;

// Also the names that print "n/a" when nothing was recorded for them.
const char* const kOrder[] = {"frame_ratio_shipped",
                              "frame_ratio_stress",
                              "frame_ratio_3000",
                              "load_ratio",
                              "load_ms_cold",
                              "decode_floor_ms",
                              "load_cold_over_floor",
                              "longest_frame_over_median",
                              "longest_update_over_median",
                              "sim_speed",
                              "sim_speed_mean",
                              "draw_ms_300",
                              "rss_mb_boot",
                              "rss_mb_level",
                              "rss_mb_results",
                              "rss_mb_window",
                              "rss_mb_window_floor"};

} // namespace

void recordFigure(const std::string& name, double value, const std::string& note) {
    // A repeated name replaces the earlier value and note.
    figures()[name] = Figure{value, note};
}

bool quickRun() {
    return g_quick;
}
void setQuickRun(bool quick) {
    g_quick = quick;
}

void printFigures() {
    std::vector<std::string> names(std::begin(kOrder), std::end(kOrder));
    for (auto& [n, f] : figures()) {
        bool known = false;
        for (const char* k : kOrder)
            known = known || n == k;
        // Names outside the fixed list follow it in the map's alphabetical order.
        if (!known) names.push_back(n);
    }
    std::printf("\n");
    for (const std::string& n : names) {
        // Looked up with find, since operator[] would insert a zero figure for a missing name.
        auto it = figures().find(n);
        if (it != figures().end() && !it->second.note.empty())
            std::printf("# %s: %s\n", n.c_str(), it->second.note.c_str());
    }
    for (const std::string& n : names) {
        auto it = figures().find(n);
        if (it == figures().end()) {
            std::printf("%s: n/a\n", n.c_str());
            continue;
        }
        double v = it->second.value;
        // Fewer decimals as values grow: 123.4 prints 123, 12.34 prints 12.3 and 1.234 prints
        // 1.23.
        std::printf("%s: %.*f\n", n.c_str(), v >= 100 ? 0 : (v >= 10 ? 1 : 2), v);
    }
    std::fflush(stdout);
}

} // namespace bench
} // namespace noctelle
