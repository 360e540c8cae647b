// Test set-up of the designers' screens: a resource root made fresh for each test from the small
// tree of tests/fixtures/debug (plus the game font, so that text buttons have a size), a fresh
// writable folder and settings store, recording sound engine and host bridge, a new Singleton,
// and helpers to write content files and to find nodes on a screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/WorldTable.h"
#include "core/EditorLevelSource.h"
#include "core/Singleton.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "tests/support/GameSandbox.h"
#include "ui/Button.h"
#include "ui/ButtonItem.h"
#include "ui/JumpButton.h"

namespace noctelle {

class DebugScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sandbox_.open("debug", "", "data"));
        dir = sandbox_.dir;
        sound = sandbox_.sound;
        host = sandbox_.host;
        root = dir + "/res";
        data = dir + "/data/";
        ASSERT_EQ(std::system(("cp -r '" + std::string(NOCTELLE_FIXTURES) + "/debug' '" + root + "' && cp '" +
                               NOCTELLE_SOURCE_ASSETS + "/BradBunR.ttf' '" + root + "/' && mkdir -p '" +
                               root + "/FromEditor/XANU_LIVE/XMLDatas/Worlds'")
                                  .c_str()),
                  0);
        eng::Director::instance().reset();
        eng::FileUtils::instance().setResourceRoot(root);
        EditorLevelSource::setServerAddress("");
        unsetenv("NOCTELLE_EDITOR_SERVER");
    }
    void TearDown() override {
        EditorLevelSource::setServerAddress("");
        eng::Director::instance().reset();
        sandbox_.close();
    }

    static Singleton* state() { return Singleton::getInstance(); }

    // Writes a content file below the resource root.
    void writeContent(const std::string& name, const std::string& text) {
        std::ofstream(root + "/" + name, std::ios::binary) << text;
    }
    void writeWorldsList(const std::vector<std::string>& worlds) {
        std::string text = "<?xml version=\"1.0\"?>\n<WorldsList>\n";
        for (const std::string& w : worlds)
            text += "  <WorldXML>" + w + "</WorldXML>\n";
        writeContent("FromEditor/XANU_LIVE/XMLDatas/Worlds/Game_Worlds_List.xml", text + "</WorldsList>\n");
    }
    void writeWorld(const std::string& file, const std::string& name,
                    const std::vector<std::string>& levels) {
        std::string text = "<?xml version=\"1.0\"?>\n<World>\n  <Name>" + name + "</Name>\n  <LevelList>\n";
        for (const std::string& l : levels)
            text += "    <Level><LevelXML>" + l + "</LevelXML></Level>\n";
        writeContent("FromEditor/XANU_LIVE/XMLDatas/Worlds/" + file, text + "  </LevelList>\n</World>\n");
    }

    // Runs the scene and advances n frames of 1/60 s.
    static void run(eng::Scene* scene, int frames = 1) {
        eng::Director::instance().runWithScene(scene);
        step(frames);
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i)
            eng::Director::instance().step(1.f / 60.f);
    }
    // The first layer of the running scene, as T.
    template <class T> static T* runningLayer() {
        eng::Scene* s = eng::Director::instance().runningScene();
        if (!s) return nullptr;
        for (eng::Node* n : s->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }

    // Every node of type T below root, in drawing order.
    template <class T> static std::vector<T*> all(eng::Node* root) {
        std::vector<T*> out;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
            for (eng::Node* c : n->getChildren())
                walk(c);
        };
        walk(root);
        return out;
    }
    // The label showing exactly this text below root, or nullptr.
    static eng::Label* labelWithText(eng::Node* root, const std::string& text) {
        for (eng::Label* l : all<eng::Label>(root))
            if (l->getString() == text) return l;
        return nullptr;
    }
    // The visible label whose text starts with prefix, or nullptr.
    static eng::Label* labelStartingWith(eng::Node* root, const std::string& prefix) {
        for (eng::Label* l : all<eng::Label>(root))
            if (l->isVisible() && l->getString().compare(0, prefix.size(), prefix) == 0) return l;
        return nullptr;
    }
    // The button whose item carries this StrParam, or nullptr.
    static Button* buttonWithStrParam(eng::Node* root, const std::string& param) {
        for (Button* b : all<Button>(root))
            if (b->getButtonItem() && b->getButtonItem()->getStrParam() == param) return b;
        return nullptr;
    }

    std::string dir, root, data;
    eng::RecordingSoundEngine* sound = nullptr;
    RecordingHostBridge* host = nullptr;

  private:
    GameSandbox sandbox_;
};

} // namespace noctelle
