// Test set-up shared by the core tests: a fresh settings store in a temporary folder, the
// fixture content as resource root, a recording sound engine and host bridge, and a new
// Singleton for each test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/WorldTable.h"
#include "core/Singleton.h"
#include "engine/SettingsStore.h"
#include "tests/support/GameSandbox.h"

namespace noctelle {

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sandbox_.open("core", std::string(NOCTELLE_FIXTURES) + "/core"));
        dir = sandbox_.dir;
        sound = sandbox_.sound;
        host = sandbox_.host;
    }
    void TearDown() override { sandbox_.close(); }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
    // Builds the catalogue in memory: one world per entry, with the given level names.
    static void makeCatalogue(const std::vector<std::pair<std::string, std::vector<std::string>>>& worlds) {
        WorldTable* t = WorldTable::sharedWorldTable();
        t->emptyWorldTable();
        int id = 1;
        for (const auto& w : worlds) {
            t->addWorld(w.first, id++);
            for (const auto& l : w.second)
                t->getWorldAtIndex(id - 2)->addNewLevel(l);
        }
    }

    std::string dir;
    eng::RecordingSoundEngine* sound = nullptr;
    RecordingHostBridge* host = nullptr;

  private:
    GameSandbox sandbox_;
};

} // namespace noctelle
