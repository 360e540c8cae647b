// Reads one line of a headless script into a command: the name, its numbers and its words,
// checked (arity, finite numbers, sane counts) before anything runs. Blank lines and comments
// ('#' at the start or after a blank) give no command. Used by ScriptDriver; fuzzed on its own.
#pragma once
#include <string>

namespace noctelle {

struct ScriptCommand {
    enum class Kind {
        Frames,
        Wait,
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Drag,
        Back,
        Background,
        Foreground,
        Screenshot,
        State,
        Nodes,
        Settings,
        Text,
        Set,
        OpenLevel,
        Goto,
        Quit
    };
    Kind kind = Kind::State;
    int line = 0;                         // 1-based line number in the script
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // touch points in design units
    int count = 0;                        // frames (Frames, Wait), moves (Drag), scene id (Goto)
    std::string word;                     // Screenshot path, Text and Set key, OpenLevel file
    std::string value;                    // Set value (as written)
    bool flag = false;                    // OpenLevel: tutorial play
};

class ScriptParser {
  public:
    // Most frames one command may ask for (about 4.6 hours of play), and moves in one drag.
    static constexpr int kMaxFrames = 1000000;
    static constexpr int kMaxMoves = 10000;

    enum class Result { Empty, Command, Error };
    // `line` is the text without its line break; lineNumber is stored in the command.
    static Result parseLine(const std::string& line, int lineNumber, ScriptCommand& out, std::string& error);
};

} // namespace noctelle
