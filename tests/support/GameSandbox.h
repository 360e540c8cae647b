// A clean game for one test: a temporary folder (writable folder and settings store), a resource
// root, English texts, a recording sound engine and host bridge, the table of screens in the
// loading scene, and no game-state object or world catalogue left from an earlier test. The core,
// designers' screen and level fixtures build on it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/WorldTable.h"
#include "core/AppDelegate.h"
#include "core/Singleton.h"
#include "engine/Application.h"
#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "platform/HostBridge.h"
#include "platform/RecordingHostBridge.h"

namespace noctelle {

class GameSandbox {
  public:
    // Makes /tmp/noctelle-<tag>-XXXXXX; the writable folder is `writable` below it ("" for the
    // folder itself) and holds the settings store. Call through ASSERT_NO_FATAL_FAILURE.
    void open(const std::string& tag, const std::string& resourceRoot, const std::string& writable = "") {
        std::string tmpl = "/tmp/noctelle-" + tag + "-XXXXXX";
        const char* d = mkdtemp(&tmpl[0]);
        ASSERT_NE(d, nullptr);
        dir = d;
        std::string data = dir + "/" + writable;
        if (data.back() != '/') data += '/';
        if (!writable.empty()) {
            ASSERT_EQ(std::system(("mkdir -p '" + data + "'").c_str()), 0);
        }
        eng::FileUtils::instance().setWritablePath(data);
        eng::FileUtils::instance().setResourceRoot(resourceRoot);
        eng::Application::setLanguageOverride("en");
        ASSERT_TRUE(eng::SettingsStore::instance().open(data + "settings.db"));
        sound = new eng::RecordingSoundEngine();
        eng::SoundEngine::install(std::unique_ptr<eng::SoundEngine>(sound));
        host = new RecordingHostBridge();
        HostBridge::install(std::unique_ptr<HostBridge>(host));
        AppDelegate::installScreens(); // screen changes build the real screens
        Singleton::destroyInstance();
        WorldTable::end();
    }

    // Undoes open and removes the folder.
    void close() {
        eng::AutoreleasePool::instance().drain();
        Singleton::destroyInstance();
        WorldTable::end();
        eng::SettingsStore::instance().close();
        HostBridge::install(nullptr);
        eng::SoundEngine::install(nullptr);
        sound = nullptr;
        host = nullptr;
        eng::Application::setLanguageOverride("");
        if (!dir.empty() && std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        }
        dir.clear();
    }

    std::string dir; // the temporary folder, without a trailing slash
    eng::RecordingSoundEngine* sound = nullptr;
    RecordingHostBridge* host = nullptr;
};

} // namespace noctelle
