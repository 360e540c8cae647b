#include "host/HostMain.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/EditorLevelSource.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/sdl/AppLifecycle.h"
#include "engine/sdl/DriverHooks.h"
#include "engine/sdl/SdlSoundEngine.h"
#include "engine/sdl/SdlWindow.h"
#include "host/HostOptions.h"
#include "host/ScriptDriver.h"

namespace noctelle {

namespace {

bool isDir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string binaryDir() {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "";
    SDL_free(base);
    return dir;
}

void shutDown() {
    eng::Director& d = eng::Director::instance();
    if (!d.isEnded()) d.end();
    eng::SettingsStore::instance().flush();
    eng::DriverHooks::instance().clear();
    eng::SoundEngine::install(nullptr);  // closes the mixer before SDL goes
}

} // namespace

int runHost(int argc, char** argv, const ApplicationFactory& makeApplication) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    HostOptions opt;
    std::string error;
    switch (HostOptions::parse(args, opt, error)) {
    case HostOptions::Result::Help: std::cout << HostOptions::usage(); return 0;
    case HostOptions::Result::Error:
        std::cerr << "noctelle: " << error << "\n" << "Try 'noctelle --help'.\n";
        return 2;
    case HostOptions::Result::Ok: break;
    }

    if (opt.headless) {
        // No window and no sound card: SDL's dummy drivers, whatever the environment says.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::unique_ptr<std::ifstream> scriptFile;
    if (opt.headless && opt.script != "-") {
        scriptFile = std::make_unique<std::ifstream>(opt.script);
        if (!*scriptFile) {
            std::cerr << "noctelle: cannot read script " << opt.script << "\n";
            return 2;
        }
    }

    std::string assets = opt.assets;
    if (!assets.empty() && !isDir(assets)) {
        std::cerr << "noctelle: --assets " << assets << " is not a folder\n";
        return 2;
    }
    if (assets.empty()) assets = findAssets(binaryDir());
    if (assets.empty()) std::cerr << "noctelle: no assets folder found; use --assets DIR\n";
    eng::FileUtils::instance().setResourceRoot(assets);
    if (!opt.data.empty()) eng::FileUtils::instance().setWritablePath(opt.data);
    if (!opt.editorServer.empty()) EditorLevelSource::setServerAddress(opt.editorServer);

    eng::Application::setLanguageOverride(opt.lang.empty() ? desktopLanguage() : opt.lang);
    if (opt.hasSeed)
        eng::seedRandom(opt.seed);
    else if (!opt.headless)
        eng::seedRandom(uint32_t(std::time(nullptr)) ^ uint32_t(SDL_GetPerformanceCounter()));
    // Headless runs without --seed keep the engine's fixed seed, so they replay the same.

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "noctelle: SDL cannot start: " << SDL_GetError() << "\n";
        return 1;
    }

    eng::Director& director = eng::Director::instance();
    eng::Size forcedFrame(float(opt.frameWidth), float(opt.frameHeight));
    std::unique_ptr<eng::SdlWindow> window;
    if (opt.headless) {
        director.setFrameSize(opt.frameWidth > 0 ? forcedFrame : eng::Size(1136, 640));
    } else {
        if (auto sound = eng::SdlSoundEngine::open()) eng::SoundEngine::install(std::move(sound));
        window = std::make_unique<eng::SdlWindow>();
        eng::SdlWindow::Config config;
        config.frameSize = forcedFrame;
        // The window is there before the launch handler, which sizes the game from it.
        if (!window->open(config)) {
            shutDown();
            SDL_Quit();
            return 1;
        }
    }

    std::unique_ptr<eng::Application> app = makeApplication ? makeApplication() : nullptr;
    int code = 0;
    if (!app) {
        std::cerr << "noctelle: no game to run\n";
        code = 1;
    } else {
        eng::Application::setCurrent(app.get());
        eng::AppLifecycle::instance().reset();
        if (!app->applicationDidFinishLaunching()) {
            std::cerr << "noctelle: the game did not start\n";
            code = 1;
        } else if (window) {
            // Once the game knows its design size, the letterbox follows it.
            window->refreshView();
            window->run();
        } else {
            ScriptDriver driver(std::cout, std::cerr);
            code = scriptFile ? driver.run(*scriptFile, opt.script) : driver.run(std::cin, "<stdin>");
        }
    }
    shutDown();
    window.reset();
    eng::Application::setCurrent(nullptr);
    app.reset();
    SDL_Quit();
    return code;
}

} // namespace noctelle
