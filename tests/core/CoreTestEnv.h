// Test set-up shared by the core tests: a fresh settings store in a temporary folder, the
// fixture content as resource root, a recording sound engine and host bridge, and a new
// Singleton for each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/WorldTable.h"
#include "core/Singleton.h"
#include "engine/Application.h"
#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "platform/HostBridge.h"
#include "platform/RecordingHostBridge.h"

namespace noctelle {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/noctelle-core-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir = d;
        eng::FileUtils::instance().setWritablePath(dir);
        eng::FileUtils::instance().setResourceRoot(std::string(NOCTELLE_FIXTURES) + "/core");
        eng::Application::setLanguageOverride("en");
        ASSERT_TRUE(eng::SettingsStore::instance().open(dir + "/settings.db"));
        sound = new eng::RecordingSoundEngine();
        eng::SoundEngine::install(std::unique_ptr<eng::SoundEngine>(sound));
        host = new RecordingHostBridge();
        HostBridge::install(std::unique_ptr<HostBridge>(host));
        Singleton::destroyInstance();
        WorldTable::end();
    }
    void TearDown() override {
        Singleton::destroyInstance();
        WorldTable::end();
        eng::AutoreleasePool::instance().drain();
        eng::SettingsStore::instance().close();
        HostBridge::install(nullptr);
        eng::SoundEngine::install(nullptr);
        eng::Application::setLanguageOverride("");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
    // Builds the catalogue in memory: one world per entry, with the given level names.
    static void makeCatalogue(const std::vector<std::pair<std::string, std::vector<std::string>>>& worlds) {
        WorldTable* t = WorldTable::sharedWorldTable();
        t->emptyWorldTable();
        int id = 1;
        for (const auto& w : worlds) {
            t->addWorld(w.first, id++);
            for (const auto& l : w.second) t->getWorldAtIndex(id - 2)->addNewLevel(l);
        }
    }

    std::string dir;
    eng::RecordingSoundEngine* sound = nullptr;
    RecordingHostBridge* host = nullptr;
};

} // namespace noctelle
