// The whole program behind `noctelle`: reads the options, sets up files, language, seed and
// sound, then either opens the game window or runs the headless script driver, and shuts
// everything down cleanly. main() only hands it the game's Application factory.
#pragma once
#include <functional>
#include <memory>

namespace eng {
class Application;
}

namespace noctelle {

using ApplicationFactory = std::function<std::unique_ptr<eng::Application>()>;

// Exit codes: 0 done, 1 the game could not start (no window, launch refused), 2 a bad option
// or a bad script line.
int runHost(int argc, char** argv, const ApplicationFactory& makeApplication);

} // namespace noctelle
