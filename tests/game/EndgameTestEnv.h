// Test set-up for the end of a level: the play test set-up on the endgame asset tree of
// tests/fixtures/game/endgame (buttons, the owl's burst pieces, the tutorial and help levels and
// their texts), one world listing a few levels, and helpers that read the analytics events and
// walk the loading scene to the next screen.
#pragma once
#include "PlayTestEnv.h"

#include <string>
#include <vector>

#include "content/WorldObject.h"
#include "core/LoadingScene.h"
#include "ui/Button.h"

namespace noctelle {

class EndgameTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(endgameFixtures());
        // The texts come from the fixture's own locale file.
        Singleton::destroyInstance();
        state()->setGameMode(GameModeNormal);
    }
    static std::string endgameFixtures() { return std::string(NOCTELLE_FIXTURES) + "/game/endgame"; }

    // One world "W.xml" (id 1) listing `levels`.
    static void world(const std::vector<std::string>& levels) {
        WorldTable* t = WorldTable::sharedWorldTable();
        t->emptyWorldTable();
        t->addWorld("W.xml", 1);
        for (const std::string& l : levels)
            t->getWorldAtIndex(0)->addNewLevel(l);
        state()->setWorldXML("W.xml");
    }

    // Analytics events sent so far: "NAME" or "NAME|params".
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& c : host->calls) {
            if (c.method == "flurryLogEvent" && !c.args.empty()) out.push_back(c.args[0]);
            if (c.method == "flurryLogEventWithParameters" && c.args.size() >= 2)
                out.push_back(c.args[0] + "|" + c.args[1]);
        }
        return out;
    }
    bool sent(const std::string& event) const {
        for (const std::string& e : events())
            if (e == event) return true;
        return false;
    }
    // Events whose name starts with `prefix`.
    std::vector<std::string> eventsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& e : events())
            if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
        return out;
    }

    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(1.f / 60.f);
    }
    static void seconds(float s) { steps(static_cast<int>(s * 60.f + 0.5f)); }
    // After a scene change: the loading scene's tick and the screen it builds, on stage.
    static eng::Scene* throughLoading() {
        seconds(0.3f);
        return eng::Director::instance().runningScene();
    }
    // The first child of the running scene of class T.
    template <class T> static T* runningLayer() {
        eng::Scene* s = eng::Director::instance().runningScene();
        if (!s) return nullptr;
        for (eng::Node* n : s->getChildren())
            if (auto* l = dynamic_cast<T*>(n)) return l;
        return nullptr;
    }
    // The item of a game button (the sender its callback receives).
    static ButtonItem* itemOf(eng::Node* button) {
        auto* b = dynamic_cast<Button*>(button);
        return b ? b->getButtonItem() : nullptr;
    }
};

} // namespace noctelle
