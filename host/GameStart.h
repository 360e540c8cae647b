// Setting the game up and taking it down, shared by the `noctelle` program (window or headless
// script driver) and the level lab: the folders, language and random seed of the options, SDL,
// the headless device view, the game's launch handler, and the orderly shut-down.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Application;
}

namespace noctelle {

struct HostOptions;

enum class StartResult { Ok, BadOption, Failed };

// Resource root (opt.assets, else the first folder findAssets finds next to the program),
// writable folder, editor server, language and seed; with opt.headless SDL's dummy drivers and
// the device view (opt's frame size, else 1136 x 640). Then SDL itself. BadOption (exit code 2)
// when opt.assets is not a folder, Failed (exit code 1) when SDL cannot start; `error` says why
// (on Ok a non-empty `error` is a warning: no assets folder was found).
StartResult prepareGame(const HostOptions& opt, std::string& error);

// Makes the application of `make` current in `app` and runs its launch handler. False, with
// `error` set, when there is none or it did not start (`app` is kept for quitGame either way).
bool launchGame(const std::function<std::unique_ptr<eng::Application>()>& make,
                std::unique_ptr<eng::Application>& app, std::string& error);

// Ends the director, flushes the settings store, drops the driver hooks and closes the sound
// engine (before SDL goes). Safe to call more than once.
void shutDownGame();

// After shutDownGame (and after closing any window): lets the application go and quits SDL.
void quitGame(std::unique_ptr<eng::Application>& app);

} // namespace noctelle
