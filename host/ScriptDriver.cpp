/*
 * Runs a script one line at a time: run() has ScriptParser check a line, then execute() carries it
 * out on the engine's shared singletons. Touches and the back key are queued in the Director and
 * then given one frame. execute() returning false stops the script, and exitCode_ tells why:
 * fail() has set it to 2, while quit leaves the 0 that run() started with. A query, or a command
 * whose game hook is not registered, answers with a JSON line and the script goes on.
 */
#include "host/ScriptDriver.h"

#include <cstdlib>
#include <istream>
#include <ostream>

#include "core/JsonText.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/SettingsStore.h"
#include "engine/sdl/AppLifecycle.h"
#include "engine/sdl/OffscreenFrame.h"
#include "host/DriverJson.h"

namespace noctelle {

namespace {

std::string errorJson(const std::string& message) {
    return JsonObject().str("error", message).done();
}

// A `set` value: a whole number that fits an int, true/false, or else the text itself.
void storeValue(const std::string& key, const std::string& value) {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    if (value == "true" || value == "false") {
        store.setBool(key, value == "true");
        return;
    }
    // Eleven characters hold the longest int, "-2147483648", and keep strtoll well inside its
    // range. "-" alone and "+5" stay text, "007" is stored as 7, and "99999999999" passes this
    // test but fails the range test below, so it is stored as text.
    bool digits = !value.empty() && value.size() <= 11;
    for (size_t i = 0; digits && i < value.size(); ++i)
        digits = (value[i] >= '0' && value[i] <= '9') || (i == 0 && value[i] == '-' && value.size() > 1);
    if (digits) {
        long long v = std::strtoll(value.c_str(), nullptr, 10);
        if (v >= -2147483648LL && v <= 2147483647LL) {
            store.setInt(key, int(v));
            return;
        }
    }
    store.setString(key, value);
}

} // namespace

ScriptDriver::ScriptDriver(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
// Defined here because the header only forward-declares OffscreenFrame, and unique_ptr needs the
// complete type to delete it.
ScriptDriver::~ScriptDriver() = default;

void ScriptDriver::frames(int n) {
    eng::Director& d = eng::Director::instance();
    // The end is checked before each step, so once the game ends itself the remaining frames are
    // dropped.
    for (int i = 0; i < n && !d.isEnded(); ++i)
        d.step(kFrameDt);
}

bool ScriptDriver::fail(const ScriptCommand& c, const std::string& message) {
    err_ << name_ << ":" << c.line << ": " << message << std::endl;
    // Always returns false, so that execute() can report and stop in one statement.
    exitCode_ = 2;
    return false;
}

void ScriptDriver::answer(const std::string& json) {
    // Flushed at each answer, so a program reading through a pipe gets the line before the next
    // command runs.
    out_ << json << '\n' << std::flush;
}

void ScriptDriver::touch(eng::TouchPhase phase, float x, float y) {
    // Delivered at the start of the frame that follows, like a finger between two frames.
    eng::Director::instance().queueTouch(phase, kTouchId, eng::Vec2(x, y));
    frames(1);
}

int ScriptDriver::run(std::istream& in, const std::string& name) {
    name_ = name;
    exitCode_ = 0;
    std::string line, error;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptCommand c;
        switch (ScriptParser::parseLine(line, number, c, error)) {
        case ScriptParser::Result::Empty:
            continue;
        case ScriptParser::Result::Error:
            c.line = number;
            fail(c, error);
            return exitCode_;
        case ScriptParser::Result::Command:
            if (!execute(c)) return exitCode_;
            break;
        }
        // Not a failure: the remaining lines are left unread and the exit code stays 0.
        if (eng::Director::instance().isEnded()) break; // the game ended itself
    }
    return exitCode_;
}

bool ScriptDriver::execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    using P = eng::TouchPhase;
    eng::DriverHooks& hooks = eng::DriverHooks::instance();
    switch (c.kind) {
    case K::Frames:
    // The parser has already turned seconds into frames: "wait 0.5" arrives with a count of 30.
    case K::Wait:
        frames(c.count);
        break;
    case K::Down:
        touch(P::Began, c.x1, c.y1);
        break;
    case K::Move:
        touch(P::Moved, c.x1, c.y1);
        break;
    case K::Up:
        touch(P::Ended, c.x1, c.y1);
        break;
    case K::Cancel:
        touch(P::Cancelled, c.x1, c.y1);
        break;
    case K::Tap:
        touch(P::Began, c.x1, c.y1);
        touch(P::Ended, c.x1, c.y1);
        break;
    case K::Drag:
        touch(P::Began, c.x1, c.y1);
        // With N = 4 from x = 0 to 100 the moves go to 25, 50, 75 and 100. The finger is then
        // lifted at the end point, so the whole drag takes N + 2 frames.
        for (int i = 1; i <= c.count; ++i) {
            float k = float(i) / float(c.count);
            touch(P::Moved, c.x1 + (c.x2 - c.x1) * k, c.y1 + (c.y2 - c.y1) * k);
        }
        touch(P::Ended, c.x2, c.y2);
        break;
    case K::Back:
        eng::Director::instance().queueBackKey();
        frames(1);
        break;
    case K::Background:
        // Acts at once and steps no frame, unlike touches and the back key; the same holds for
        // foreground.
        eng::AppLifecycle::instance().enterBackground();
        break;
    case K::Foreground:
        eng::AppLifecycle::instance().enterForeground();
        break;
    case K::Screenshot: {
        if (!frame_) frame_ = std::make_unique<eng::OffscreenFrame>();
        if (!frame_->ok()) return fail(c, "screenshot: no software renderer");
        frame_->renderRunningScene();
        if (!frame_->savePng(c.word)) return fail(c, "screenshot: cannot write " + c.word);
        break;
    }
    case K::State:
        answer(stateJson());
        break;
    case K::Nodes:
        answer(nodesJson());
        break;
    case K::Settings:
        answer(settingsJson());
        break;
    case K::Set:
        storeValue(c.word, c.value);
        // Written out at every set, so a store that cannot be saved stops the script at the line
        // that caused it.
        if (!eng::SettingsStore::instance().flush())
            return fail(c, "set: the settings store could not be written");
        break;
    case K::Text:
        if (!hooks.textHook()) {
            answer(errorJson("text needs the game: no text hook is registered"));
            break;
        }
        answer(hooks.textHook()(c.word));
        break;
    case K::OpenLevel: {
        if (!hooks.openLevelHook()) {
            answer(errorJson("open-level needs the game: no level hook is registered"));
            break;
        }
        // The hook returns an empty string on success, otherwise the reason, which ends the
        // script.
        std::string why = hooks.openLevelHook()(c.word, c.flag);
        if (!why.empty()) return fail(c, "open-level " + c.word + ": " + why);
        break;
    }
    case K::Goto: {
        if (!hooks.gotoHook()) {
            answer(errorJson("goto needs the game: no scene hook is registered"));
            break;
        }
        std::string why = hooks.gotoHook()(c.count);
        if (!why.empty()) return fail(c, "goto " + std::to_string(c.count) + ": " + why);
        break;
    }
    case K::Quit:
        return false;
    }
    return true;
}

} // namespace noctelle
