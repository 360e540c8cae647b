/*
 * Turns the command line into a HostOptions and finds the defaults that depend on the machine, the
 * assets folder and the language. parse walks the words once, checks each value's form as it meets
 * it and stops at the first error; rules that join several options wait until the walk is over.
 * Whether a named folder or script exists is not checked here but when the host uses it.
 */
#include "host/HostOptions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "engine/Application.h"

namespace noctelle {

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder.
bool isDir(const std::string& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits at the first x: "1136x640" gives 1136 and 640. A second x, a sign or a blank fails the
// digit test, and w and h are left untouched on failure.
bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    long lw = std::strtol(s.substr(0, x).c_str(), nullptr, 10);
    long lh = std::strtol(s.substr(x + 1).c_str(), nullptr, 10);
    // Both sides must be 1 to 16384. A number too long for strtol comes back as LONG_MAX and is
    // refused here as well.
    if (lw <= 0 || lh <= 0 || lw > 16384 || lh > 16384) return false;
    w = int(lw);
    h = int(lh);
    return true;
}

// Ten characters are enough for 4294967295 and keep the largest input, 9999999999, well inside 64
// bits, so the range test below sees the true number.
bool parseSeed(const std::string& s, uint32_t& out) {
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (v > 0xffffffffull) return false;
    out = uint32_t(v);
    return true;
}

} // namespace

// Written by hand: a new option in parse or a changed search order in findAssets has to be entered
// here as well.
std::string HostOptions::usage() {
    return "Usage: noctelle [options]\n"
           "  --assets DIR      the game's content (default: assets/ next to the binary,\n"
           "                    then the installed share/noctelle, then the source tree's assets/)\n"
           "  --data DIR        writable folder for the settings store and downloads\n"
           "  --lang en|fr      language (default: the desktop's, French for fr_*)\n"
           "  --frame-size WxH  the screen size the game is told (default: the window's pixels)\n"
           "  --seed N          seed of the random source (0..4294967295)\n"
           "  --editor-server URL  level-editor server the designers' level browser downloads\n"
           "                    from (default: $NOCTELLE_EDITOR_SERVER)\n"
           "  --headless        no window, no sound: run a script (standard input without --script)\n"
           "  --script FILE     run the headless commands of FILE (- reads standard input)\n"
           "  --monkey SECONDS  headless random play (taps, drags, back, screen changes) for that\n"
           "                    much game time; --seed N picks the run\n"
           "  --help            this text\n";
}

HostOptions::Result HostOptions::parse(const std::vector<std::string>& args, HostOptions& o,
                                       std::string& error) {
    // Starts from the defaults, so nothing from an earlier parse into the same object survives.
    // After an Error the fields read so far stay set.
    o = HostOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "--name=value" and "--name value" both work.
        std::string name = a, value;
        bool inlineValue = false;
        size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Only the first = separates, so "--data=a=b" names the folder "a=b".
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        // Gives the branch its value, from behind the = or from the next word. Moving i on keeps
        // the loop from reading that word as an option. The word is taken as it stands, which lets
        // "--script -" through.
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // Returns at once: words after --help are not looked at, while an error before it has
        // already ended the parse.
        if (name == "--help" || name == "-h") {
            o.help = true;
            return Result::Help;
        } else if (name == "--headless" && !inlineValue) {
            // "--headless=1" does not get here; it ends as an unknown option.
            o.headless = true;
        } else if (name == "--assets") {
            if (!takeValue()) return Result::Error;
            if (value.empty()) return error = "--assets needs a folder", Result::Error;
            o.assets = value;
        } else if (name == "--data") {
            if (!takeValue()) return Result::Error;
            if (value.empty()) return error = "--data needs a folder", Result::Error;
            o.data = value;
        } else if (name == "--lang") {
            if (!takeValue()) return Result::Error;
            if (value != "en" && value != "fr")
                return error = "--lang takes en or fr, not '" + value + "'", Result::Error;
            o.lang = value;
        } else if (name == "--frame-size") {
            if (!takeValue()) return Result::Error;
            if (!parseSize(value, o.frameWidth, o.frameHeight))
                return error = "--frame-size takes WIDTHxHEIGHT in pixels, not '" + value + "'",
                       Result::Error;
        } else if (name == "--seed") {
            if (!takeValue()) return Result::Error;
            if (!parseSeed(value, o.seed))
                return error = "--seed takes a number 0..4294967295, not '" + value + "'", Result::Error;
            // Kept apart from the number because 0 is a valid seed.
            o.hasSeed = true;
        } else if (name == "--editor-server") {
            if (!takeValue()) return Result::Error;
            if (value.empty())
                return error = "--editor-server needs an address (http://host:port)", Result::Error;
            o.editorServer = value;
        } else if (name == "--script") {
            if (!takeValue()) return Result::Error;
            if (value.empty())
                return error = "--script needs a file (or - for standard input)", Result::Error;
            o.script = value;
            o.headless = true;
        } else if (name == "--monkey") {
            if (!takeValue()) return Result::Error;
            char* end = nullptr;
            double s = std::strtod(value.c_str(), &end);
            // *end refuses trailing text such as "10s". Writing !(s > 0) instead of s <= 0 also
            // refuses NaN, and the upper limit refuses infinity.
            if (value.empty() || *end || !(s > 0) || s > 1e6)
                return error = "--monkey takes seconds of game time (above 0), not '" + value + "'",
                       Result::Error;
            o.monkeySeconds = s;
            o.headless = true;
        } else {
            error = "unknown option '" + a + "'";
            return Result::Error;
        }
    }
    // Tested after the loop so that the order of the two options makes no difference.
    if (o.monkeySeconds > 0 && !o.script.empty())
        return error = "--monkey and --script cannot be used together", Result::Error;
    // Leaves a headless run with either a script or a monkey time; runHost relies on this to
    // choose between them.
    if (o.headless && o.script.empty() && o.monkeySeconds <= 0) o.script = "-";
    return Result::Ok;
}

// The order of tries is the priority. For "/opt/game" it begins with "/opt/game/assets", then
// "/opt/game/../share/noctelle". An empty binaryDir skips these two, since they would otherwise be
// looked up from the root or the working folder.
std::string findAssets(const std::string& binaryDir) {
    std::string base = binaryDir;
    if (!base.empty() && base.back() != '/') base += '/';
    std::vector<std::string> tries;
    if (!base.empty()) {
        tries.push_back(base + "assets");
        tries.push_back(base + "../share/noctelle");
    }
#ifdef NOCTELLE_INSTALL_ASSETS
    tries.push_back(NOCTELLE_INSTALL_ASSETS);
#endif
#ifdef NOCTELLE_SOURCE_ASSETS
    tries.push_back(NOCTELLE_SOURCE_ASSETS);
#endif
    for (const std::string& t : tries)
        if (isDir(t)) return t;
    return "";
}

// Any language other than French becomes "en", which keeps the result to the two values --lang
// accepts.
std::string desktopLanguage() {
    return eng::Application::currentLanguage() == "fr" ? "fr" : "en";
}

} // namespace noctelle
