/*
 * Takes the program from its arguments to an exit code. Options are parsed and a script file is
 * opened before prepareGame touches SDL, so a bad command line ends early with 2. After
 * launchGame, control goes to one of three loops: the window's, random play, or the script driver.
 * Their paths meet again in one shut-down sequence.
 */
#include "host/HostMain.h"

#include <SDL.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/SoundEngine.h"
#include "engine/sdl/SdlSoundEngine.h"
#include "engine/sdl/SdlWindow.h"
#include "host/GameStart.h"
#include "host/HeapPolicy.h"
#include "host/HostOptions.h"
#include "host/Monkey.h"
#include "host/ScriptDriver.h"

namespace noctelle {

int runHost(int argc, char** argv, const ApplicationFactory& makeApplication) {
    mapLargeBlocksOnTheirOwn();
    // Drops the program's name. With argc 0 both ends are argv itself, so the list is empty
    // instead of starting past the end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    HostOptions opt;
    std::string error;
    switch (HostOptions::parse(args, opt, error)) {
    case HostOptions::Result::Help:
        std::cout << HostOptions::usage();
        return 0;
    case HostOptions::Result::Error:
        std::cerr << "noctelle: " << error << "\n"
                  << "Try 'noctelle --help'.\n";
        return 2;
    case HostOptions::Result::Ok:
        break;
    }

    // Stays null for "-" and for runs without a script, and the null is what later selects
    // standard input.
    std::unique_ptr<std::ifstream> scriptFile;
    if (opt.headless && !opt.script.empty() && opt.script != "-") {
        scriptFile = std::make_unique<std::ifstream>(opt.script);
        if (!*scriptFile) {
            std::cerr << "noctelle: cannot read script " << opt.script << "\n";
            return 2;
        }
    }

    switch (prepareGame(opt, error)) {
    case StartResult::BadOption:
        std::cerr << "noctelle: " << error << "\n";
        return 2;
    case StartResult::Failed:
        std::cerr << "noctelle: " << error << "\n";
        return 1;
    case StartResult::Ok:
        if (!error.empty()) std::cerr << "noctelle: " << error << "\n";
        break;
    }

    std::unique_ptr<eng::SdlWindow> window;
    if (!opt.headless) {
        // When no sound engine can be opened, nothing is installed and the game still starts.
        if (auto sound = eng::SdlSoundEngine::open()) eng::SoundEngine::install(std::move(sound));
        window = std::make_unique<eng::SdlWindow>();
        eng::SdlWindow::Config config;
        config.title = "La Noctelle";
        config.frameSize = eng::Size(float(opt.frameWidth), float(opt.frameHeight));
        // The window is there before the launch handler, which sizes the game from it.
        if (!window->open(config)) {
            // No application exists yet, so SDL is quit directly instead of through quitGame.
            shutDownGame();
            SDL_Quit();
            return 1;
        }
    }

    std::unique_ptr<eng::Application> app;
    int code = 0;
    if (!launchGame(makeApplication, app, error)) {
        std::cerr << "noctelle: " << error << "\n";
        code = 1;
    } else if (window) {
        // Once the game knows its design size, the letterbox follows it.
        window->refreshView();
        window->run();
    } else if (opt.monkeySeconds > 0) {
        code = runMonkey(opt, *app, std::cout);
    } else {
        ScriptDriver driver(std::cout, std::cerr);
        code = scriptFile ? driver.run(*scriptFile, opt.script) : driver.run(std::cin, "<stdin>");
    }
    // A failed launch comes through here too. The order matters: settings are flushed and the
    // mixer is closed while SDL still runs, and the window goes before quitGame calls SDL_Quit.
    shutDownGame();
    window.reset();
    quitGame(app);
    return code;
}

} // namespace noctelle
