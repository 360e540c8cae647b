// What every fuzz target shares: a throw-away folder per run (resource root copied from a
// fixture tree, writable folder, settings store), the recording sound engine and host bridge,
// a fresh game state, and writing the fuzzer's bytes to a file that a reader then opens.
// Used by the fuzz_*.cpp programs only.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "content/ContentPaths.h"
#include "content/GB2ShapeCache.h"
#include "content/WorldTable.h"
#include "core/Singleton.h"
#include "engine/Application.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "platform/HostBridge.h"
#include "platform/RecordingHostBridge.h"

namespace noctelle::fuzz {

class FuzzWorld {
  public:
    // `fixtureTree`: a folder below tests/fixtures (or "" for an empty resource root).
    explicit FuzzWorld(const std::string& fixtureTree) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char tmpl[] = "/tmp/noctelle-fuzz-XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) std::abort();
        dir_ = d;
        root_ = dir_ + "/res";
        data_ = dir_ + "/data/";
        std::string cmd = "mkdir -p '" + root_ + "' '" + data_ + "'";
        if (!fixtureTree.empty())
            cmd +=
                " && cp -r '" + std::string(NOCTELLE_FIXTURES) + "/" + fixtureTree + "/.' '" + root_ + "/'";
        cmd += " && cp '" + std::string(NOCTELLE_ASSETS) + "/BradBunR.ttf' '" + root_ + "/'";
        if (std::system(cmd.c_str()) != 0) std::abort();
        eng::Director::instance().reset();
        eng::FileUtils::instance().setResourceRoot(root_);
        eng::FileUtils::instance().setWritablePath(data_);
        // The folder downloaded levels are read from, which the level targets write into.
        if (std::system(("mkdir -p '" + downloadedLevelPath("") + "'").c_str()) != 0) std::abort();
        eng::Application::setLanguageOverride("en");
        eng::SettingsStore::instance().open(data_ + "settings.db");
        eng::SoundEngine::install(std::make_unique<eng::RecordingSoundEngine>());
        HostBridge::install(std::make_unique<RecordingHostBridge>());
        eng::seedRandom(7);
        // libFuzzer ends the process from its own loop: close the store and drop the folder then.
        folder() = dir_;
        atexit([] {
            eng::SettingsStore::instance().close();
            if (std::system(("rm -rf '" + folder() + "'").c_str()) != 0) {
            }
        });
    }

    const std::string& root() const { return root_; }
    const std::string& data() const { return data_; }

    // Writes the bytes to `name` below the resource root (or an absolute path).
    void write(const std::string& name, const uint8_t* bytes, size_t size) const {
        std::string path = name.empty() || name[0] == '/' ? name : root_ + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }

    // Back to a blank game between two inputs: no scene, no caches, no game state.
    static void resetGame() {
        eng::Director::instance().reset();
        eng::AutoreleasePool::instance().drain();
        Singleton::destroyInstance();
        WorldTable::end();
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::seedRandom(7);
    }

  private:
    static std::string& folder() {
        static std::string f;
        return f;
    }
    std::string dir_, root_, data_;
};

} // namespace noctelle::fuzz
