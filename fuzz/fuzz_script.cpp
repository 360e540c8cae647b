// The headless script parser on any bytes, one line at a time as the driver reads them: each
// line gives nothing, a checked command or an error with a message, never anything else.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/ScriptParser.h"

using noctelle::ScriptCommand;
using noctelle::ScriptParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    int number = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ScriptCommand c;
        std::string error;
        ScriptParser::Result r = ScriptParser::parseLine(text.substr(start, end - start), ++number, c, error);
        if (r == ScriptParser::Result::Error && error.empty()) std::abort();
        if (r == ScriptParser::Result::Command) {
            // What the driver relies on before it runs a command.
            if (!std::isfinite(c.x1) || !std::isfinite(c.y1) || !std::isfinite(c.x2) || !std::isfinite(c.y2))
                std::abort();
            if ((c.kind == ScriptCommand::Kind::Frames || c.kind == ScriptCommand::Kind::Wait) &&
                (c.count < 0 || c.count > ScriptParser::kMaxFrames))
                std::abort();
            if (c.kind == ScriptCommand::Kind::Drag && (c.count < 1 || c.count > ScriptParser::kMaxMoves))
                std::abort();
        }
        start = end + 1;
    }
    return 0;
}
