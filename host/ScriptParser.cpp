/*
 * Turns one line of text into a checked ScriptCommand without running anything. parseLine() strips
 * the comment, splits the rest into words and picks a branch by the first word. Numbers go through
 * toFloat() and toInt(), while arguments that may contain blanks are taken from the stripped line
 * by restAfter(). On an error the message is in `error` and the command may be half filled, so it
 * must not be executed.
 */
#include "host/ScriptParser.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace noctelle {

namespace {

bool isBlank(char c) {
    // Counting '\r' as a blank lets scripts with Windows line ends parse the same way.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The line without its comment and surrounding blanks.
std::string stripComment(const std::string& line) {
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        // "text a#b" keeps its '#', while "tap 1 2 # start" is cut to "tap 1 2". The cut comes
        // before any command is known, so it applies to paths and set values too.
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) {
            end = i;
            break;
        }
    }
    size_t b = 0;
    while (b < end && isBlank(line[b]))
        ++b;
    while (end > b && isBlank(line[end - 1]))
        --end;
    return line.substr(b, end - b);
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        size_t b = i;
        while (i < s.size() && !isBlank(s[i]))
            ++i;
        // Blanks at the end of the text leave an empty run here, which must not become a word.
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

// What follows the first `skip` words, blanks around it trimmed.
std::string restAfter(const std::string& s, int skip) {
    // Keeps the blanks inside the text, which split() would lose: skipping 2 words of "set title a
    // b" gives "a  b". Only the front is trimmed here; stripComment() has already trimmed the end.
    size_t i = 0;
    for (int w = 0; w < skip; ++w) {
        while (i < s.size() && isBlank(s[i]))
            ++i;
        while (i < s.size() && !isBlank(s[i]))
            ++i;
    }
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.substr(i);
}

bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole word must be consumed, so "12px" is refused. strtod also reads "nan" and "inf",
    // hence the finite test. `out` is written only on success.
    if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    out = float(v);
    return true;
}

bool toInt(const std::string& s, long lo, long hi, int& out) {
    // Room for a sign and ten digits. Should strtol saturate on a platform with a 32-bit long, the
    // result still falls outside the ranges used in this parser. lo and hi must fit an int because
    // of the cast below.
    if (s.empty() || s.size() > 11) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    long v = std::strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    out = int(v);
    return true;
}

} // namespace

ScriptParser::Result ScriptParser::parseLine(const std::string& raw, int lineNumber, ScriptCommand& c,
                                             std::string& error) {
    std::string line = stripComment(raw);
    if (line.empty()) return Result::Empty;
    std::vector<std::string> t = split(line);
    // t[0] exists: the line is not empty and has no blanks at its ends, so it holds at least one
    // word.
    const std::string& name = t[0];
    c = ScriptCommand();
    c.line = lineNumber;
    using K = ScriptCommand::Kind;
    auto fail = [&](const std::string& msg) {
        error = msg;
        return Result::Error;
    };
    // n counts the arguments without the command name. It must pass before a branch indexes t[1]
    // and beyond, point() included, since neither checks the size again.
    auto arity = [&](size_t n, const char* usage) -> bool {
        if (t.size() == n + 1) return true;
        error = std::string("expected: ") + usage;
        return false;
    };
    auto point = [&](size_t at, float& x, float& y) -> bool {
        if (toFloat(t[at], x) && toFloat(t[at + 1], y)) return true;
        error = "'" + t[at] + " " + t[at + 1] + "' is not a point (two numbers in design units)";
        return false;
    };

    if (name == "frames") {
        if (!arity(1, "frames N")) return Result::Error;
        c.kind = K::Frames;
        if (!toInt(t[1], 0, kMaxFrames, c.count))
            return fail("frames takes a whole number 0.." + std::to_string(kMaxFrames));
    } else if (name == "wait") {
        if (!arity(1, "wait SECONDS")) return Result::Error;
        c.kind = K::Wait;
        float s = 0;
        // The frame limit caps a wait at about 16666 seconds.
        if (!toFloat(t[1], s) || s < 0 || s * 60.f > float(kMaxFrames))
            return fail("wait takes seconds (0 or more)");
        // Rounded to the nearest frame: 0.02 s is 1.2 frames and gives 1, 0.008 s is 0.48 and
        // gives 0.
        c.count = int(std::lround(double(s) * 60.0));
    } else if (name == "down" || name == "move" || name == "up" || name == "cancel" || name == "tap") {
        // The temporary string lives until arity() returns, and arity() copies the text into
        // `error`, so no pointer to it is kept.
        if (!arity(2, (name + " X Y").c_str())) return Result::Error;
        c.kind = name == "down"     ? K::Down
                 : name == "move"   ? K::Move
                 : name == "up"     ? K::Up
                 : name == "cancel" ? K::Cancel
                                    : K::Tap;
        if (!point(1, c.x1, c.y1)) return Result::Error;
    } else if (name == "drag") {
        if (!arity(5, "drag X1 Y1 X2 Y2 N")) return Result::Error;
        c.kind = K::Drag;
        if (!point(1, c.x1, c.y1) || !point(3, c.x2, c.y2)) return Result::Error;
        // At least one move, because ScriptDriver divides by this count.
        if (!toInt(t[5], 1, kMaxMoves, c.count))
            return fail("drag takes 1.." + std::to_string(kMaxMoves) + " moves");
    } else if (name == "back" || name == "background" || name == "foreground" || name == "state" ||
               name == "nodes" || name == "settings" || name == "quit") {
        if (!arity(0, name.c_str())) return Result::Error;
        c.kind = name == "back"         ? K::Back
                 : name == "background" ? K::Background
                 : name == "foreground" ? K::Foreground
                 : name == "state"      ? K::State
                 : name == "nodes"      ? K::Nodes
                 : name == "settings"   ? K::Settings
                                        : K::Quit;
    } else if (name == "screenshot") {
        c.kind = K::Screenshot;
        // Everything after the name is the path, so it may contain blanks without quotes.
        c.word = restAfter(line, 1);
        if (c.word.empty()) return fail("expected: screenshot PATH");
    } else if (name == "text") {
        c.kind = K::Text;
        c.word = restAfter(line, 1);
        if (c.word.empty()) return fail("expected: text KEY");
    } else if (name == "set") {
        c.kind = K::Set;
        // "set KEY" alone is an error; an empty value has to be written as two quotes.
        if (t.size() < 3) return fail("expected: set KEY VALUE");
        c.word = t[1];
        c.value = restAfter(line, 2);
        if (c.value == "\"\"") c.value.clear(); // the way to write an empty string
    } else if (name == "open-level") {
        c.kind = K::OpenLevel;
        // FILE is a single word here, and any second word other than "tutorial" is refused.
        if (t.size() == 3 && t[2] == "tutorial")
            c.flag = true;
        else if (t.size() != 2)
            return fail("expected: open-level FILE [tutorial]");
        c.word = t[1];
    } else if (name == "goto") {
        if (!arity(1, "goto SCENE_ID")) return Result::Error;
        c.kind = K::Goto;
        // Only the form and range are checked; the goto hook decides whether it can go to that
        // scene.
        if (!toInt(t[1], -1000000, 1000000, c.count)) return fail("goto takes a scene id (a whole number)");
    } else {
        return fail("unknown command '" + name + "'");
    }
    return Result::Command;
}

} // namespace noctelle
