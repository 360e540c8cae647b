// Runs a headless script against the engine: every command of a line (see docs/headless.md)
// advances the Director in exact 1/60 s frames, feeds it touches and keys, or answers one JSON
// line on the output. A line that cannot be read or run stops the script with its line number
// on the error stream and exit code 2. Used by `noctelle --headless` and the host tests.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "host/ScriptParser.h"

namespace eng {
class OffscreenFrame;
enum class TouchPhase;
} // namespace eng

namespace noctelle {

class ScriptDriver {
  public:
    static constexpr float kFrameDt = 1.f / 60.f;
    // The touch id of the script's finger.
    static constexpr int kTouchId = 0;

    ScriptDriver(std::ostream& out, std::ostream& err);
    ~ScriptDriver();

    // Runs the lines of `in` as they come; `name` is what messages call the script.
    // Returns 0 at the end of the script or on `quit`, 2 after a bad line.
    int run(std::istream& in, const std::string& name);

    // One command. False stops the script: after `quit` (exit code 0) or a failure (2, with
    // the message on the error stream).
    bool execute(const ScriptCommand& c);
    int exitCode() const { return exitCode_; }

    // Advances n frames of exactly 1/60 s.
    static void frames(int n);

  private:
    bool fail(const ScriptCommand& c, const std::string& message);
    void answer(const std::string& jsonLine);
    void touch(eng::TouchPhase phase, float x, float y);

    std::ostream& out_;
    std::ostream& err_;
    std::string name_ = "script";
    int exitCode_ = 0;
    std::unique_ptr<eng::OffscreenFrame> frame_; // made at the first screenshot
};

} // namespace noctelle
