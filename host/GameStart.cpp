#include "host/GameStart.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <iostream>

#include "core/EditorLevelSource.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/sdl/AppLifecycle.h"
#include "host/HostOptions.h"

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

} // namespace

StartResult prepareGame(const HostOptions& opt, std::string& error) {
    // The device's host may start the game again in the same process (its activity made anew
    // after the player left): the director of the last run has ended and would end this one at
    // its first frame. Each start begins from a fresh director.
    eng::Director::instance().reset();
    if (opt.headless) {
        // No window and no sound card: SDL's dummy drivers, whatever the environment says.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::string assets = opt.assets;
    if (!assets.empty() && !isDir(assets)) {
        error = "--assets " + assets + " is not a folder";
        return StartResult::BadOption;
    }
    if (assets.empty()) assets = findAssets(binaryDir());
    if (assets.empty()) error = "no assets folder found; use --assets DIR";
    eng::FileUtils::instance().setResourceRoot(assets);
    eng::FileUtils::instance().setAppFolderName("noctelle");
    if (!opt.data.empty()) eng::FileUtils::instance().setWritablePath(opt.data);
    if (!opt.editorServer.empty()) EditorLevelSource::setServerAddress(opt.editorServer);

    // The player hears once that progress cannot be kept (read-only folder, full disk) and
    // when a damaged store was put aside; the game plays on with what it has in memory.
    eng::SettingsStore::instance().setProblemHandler(
        [](eng::SettingsStore::Problem p, const std::string& detail) {
            if (p == eng::SettingsStore::Problem::SetAside)
                std::cerr << "noctelle: the settings store could not be read; it is kept as " << detail
                          << " and a new one is started\n";
            else
                std::cerr << "noctelle: progress cannot be saved (" << detail
                          << "); the game goes on with what it has in memory\n";
        });
    eng::Application::setLanguageOverride(opt.lang.empty() ? desktopLanguage() : opt.lang);
    if (opt.hasSeed)
        eng::seedRandom(opt.seed);
    else if (!opt.headless)
        eng::seedRandom(uint32_t(std::time(nullptr)) ^ uint32_t(SDL_GetPerformanceCounter()));
    // Headless runs without --seed keep the engine's fixed seed, so they replay the same.

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL cannot start: ") + SDL_GetError();
        return StartResult::Failed;
    }
    if (opt.headless) {
        eng::Size forcedFrame(float(opt.frameWidth), float(opt.frameHeight));
        eng::Director::instance().setFrameSize(opt.frameWidth > 0 ? forcedFrame : eng::Size(1136, 640));
    }
    return StartResult::Ok;
}

bool launchGame(const std::function<std::unique_ptr<eng::Application>()>& make,
                std::unique_ptr<eng::Application>& app, std::string& error) {
    app = make ? make() : nullptr;
    if (!app) {
        error = "no game to run";
        return false;
    }
    eng::Application::setCurrent(app.get());
    eng::AppLifecycle::instance().reset();
    if (!app->applicationDidFinishLaunching()) {
        error = "the game did not start";
        return false;
    }
    return true;
}

void shutDownGame() {
    eng::Director& d = eng::Director::instance();
    if (!d.isEnded()) d.end();
    eng::SettingsStore::instance().flush();
    eng::DriverHooks::instance().clear();
    eng::SoundEngine::install(nullptr); // closes the mixer before SDL goes
}

void quitGame(std::unique_ptr<eng::Application>& app) {
    eng::Application::setCurrent(nullptr);
    app.reset();
    SDL_Quit();
}

} // namespace noctelle
