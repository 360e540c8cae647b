/*
 * Checks how a single script line becomes a ScriptCommand, or an Empty or Error result. Accepted
 * lines go through parseOk, which hands back the filled command so that a test can compare just
 * the fields its keyword uses. Blank and refused lines call parseLine directly, because there the
 * result code or the error text matters.
 */
#include "host/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>

using noctelle::ScriptCommand;
using noctelle::ScriptParser;
using K = ScriptCommand::Kind;

namespace {

// Uses EXPECT because gtest's ASSERT macros need a void function. After a failed parse the command
// is still returned, so later field checks may fail as a consequence. The line number 7 is
// arbitrary but must match the c.line check below.
ScriptCommand parseOk(const std::string& line) {
    ScriptCommand c;
    std::string error;
    EXPECT_EQ(ScriptParser::parseLine(line, 7, c, error), ScriptParser::Result::Command)
        << line << ": " << error;
    return c;
}

TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    ScriptCommand c = parseOk("frames 12");
    EXPECT_EQ(c.kind, K::Frames);
    EXPECT_EQ(c.count, 12);
    EXPECT_EQ(c.line, 7);
    EXPECT_EQ(parseOk("wait 1.5").count, 90) << "seconds become frames of 1/60 s";
    // 0.01 s is 0.6 of a frame, so a conversion that truncated to 0 would fail here.
    EXPECT_EQ(parseOk("wait 0.01").count, 1);

    // Leading blanks and the trailing comment must not count as arguments, since tap takes exactly
    // two.
    c = parseOk("  tap 568 320.5   # the play button");
    EXPECT_EQ(c.kind, K::Tap);
    EXPECT_FLOAT_EQ(c.x1, 568);
    EXPECT_FLOAT_EQ(c.y1, 320.5f);
    EXPECT_EQ(parseOk("down -10 2").kind, K::Down);
    EXPECT_EQ(parseOk("move 1 2").kind, K::Move);
    EXPECT_EQ(parseOk("up 1 2").kind, K::Up);
    EXPECT_EQ(parseOk("cancel 1 2").kind, K::Cancel);

    c = parseOk("drag 100 200 300 250 8");
    EXPECT_EQ(c.kind, K::Drag);
    EXPECT_FLOAT_EQ(c.x2, 300);
    EXPECT_FLOAT_EQ(c.y2, 250);
    EXPECT_EQ(c.count, 8);

    // The carriage return after quit stands for a line from a file with CRLF endings.
    const struct {
        const char* line;
        K kind;
    } bare[] = {{"back", K::Back},   {"background", K::Background}, {"foreground", K::Foreground},
                {"state", K::State}, {"nodes", K::Nodes},           {"settings", K::Settings},
                {"quit\r", K::Quit}};
    for (auto b : bare)
        EXPECT_EQ(parseOk(b.line).kind, b.kind) << b.line;

    // The rest of the line is one argument here, inner space included.
    c = parseOk("screenshot /tmp/my shots/a.png");
    EXPECT_EQ(c.kind, K::Screenshot);
    EXPECT_EQ(c.word, "/tmp/my shots/a.png");
    EXPECT_EQ(parseOk("text Level Locked").word, "Level Locked");

    c = parseOk("set SoundOn false");
    EXPECT_EQ(c.word, "SoundOn");
    EXPECT_EQ(c.value, "false");
    EXPECT_EQ(parseOk("set Name two words").value, "two words");
    // A pair of quotes is how a script writes an empty value; plain "set Key" is refused as
    // incomplete in the table further down.
    EXPECT_EQ(parseOk("set Name \"\"").value, "");

    c = parseOk("open-level M01_03.xml");
    EXPECT_EQ(c.word, "M01_03.xml");
    EXPECT_FALSE(c.flag);
    EXPECT_TRUE(parseOk("open-level M00_01.xml tutorial").flag);
    EXPECT_EQ(parseOk("goto 4").count, 4);
}

TEST(ScriptParser, BlankLinesAndCommentsAreNoCommand) {
    for (const char* line : {"", "   ", "\t\r", "# a comment", "   # indented comment"}) {
        ScriptCommand c;
        std::string error;
        EXPECT_EQ(ScriptParser::parseLine(line, 1, c, error), ScriptParser::Result::Empty)
            << "[" << line << "]";
    }
}

TEST(ScriptParser, RefusesBadLinesWithAReason) {
    // Each row pairs a line with a fragment its error must contain. "tap 1,5 2" has the right
    // number of words, so it is refused for the number itself, and "screenshot   # nothing" shows
    // that the comment is gone before arguments are counted.
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"Tap 1 2", "unknown command"},
        {"frames", "frames N"},
        {"frames -1", "whole number"},
        {"frames 2.5", "whole number"},
        {"frames 99999999999", "whole number"},
        {"frames 1000001", "whole number"},
        {"wait -1", "seconds"},
        {"wait nan", "seconds"},
        {"wait 1e30", "seconds"},
        {"tap 1", "tap X Y"},
        {"tap 1 2 3", "tap X Y"},
        {"tap x 2", "not a point"},
        {"tap inf 2", "not a point"},
        {"tap 1,5 2", "not a point"},
        {"drag 1 2 3 4", "drag X1 Y1 X2 Y2 N"},
        {"drag 1 2 3 4 0", "moves"},
        {"state now", "expected: state"},
        {"screenshot", "screenshot PATH"},
        {"screenshot   # nothing", "screenshot PATH"},
        {"text", "text KEY"},
        {"set Key", "set KEY VALUE"},
        {"open-level", "open-level FILE"},
        {"open-level a.xml fast", "open-level FILE"},
        {"goto menu", "scene id"},
    };
    for (auto c : cases) {
        ScriptCommand cmd;
        std::string error;
        EXPECT_EQ(ScriptParser::parseLine(c.line, 3, cmd, error), ScriptParser::Result::Error) << c.line;
        // Only a fragment is searched for, so the rest of a message can be reworded without
        // touching the table.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    }
}

} // namespace
