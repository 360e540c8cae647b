// The world and level selectors with the shipped pictures, font, texts and worlds, in both
// languages, with every medal won: a world's title stays clear of its medal, the medal hints
// and the locked hint clear of the back button, and a level's best points clear of its stars.
// Measured on the pixels drawn.
#include <gtest/gtest.h>

#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "core/Singleton.h"
#include "core/TextFormat.h"
#include "engine/Application.h"
#include "engine/Label.h"
#include "tests/support/InkBounds.h"
#include "tests/ui/MenusTestEnv.h"
#include "ui/LevelSelectorScene.h"
#include "ui/WorldSelectorScene.h"

namespace noctelle {
namespace {

class MenuLayoutTest : public MenusTest {
  protected:
    void SetUp() override {
        MenusTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(NOCTELLE_SOURCE_ASSETS);
    }
    // The shipped worlds; `won`: every level won with three stars and a wide score, else only
    // the first level of each world open.
    void language(const char* lang, bool won = true) {
        eng::Application::setLanguageOverride(lang);
        Singleton::destroyInstance();
        WorldTable* table = WorldTable::sharedWorldTable();
        table->emptyWorldTable();
        ASSERT_TRUE(readWorldsListXML());
        for (int i = 0; i < table->getWorldsCount(); ++i)
            readWorldsXML(table->getWorldAtIndex(i)->getWorldXMLName());
        ASSERT_EQ(table->getWorldsCount(), 3);
        for (int i = 0; i < table->getWorldsCount(); ++i)
            for (const std::string& level : table->getWorldAtIndex(i)->levels()) {
                const bool first = level == table->getWorldAtIndex(i)->levels().front();
                eng::SettingsStore::instance().setInt(level + "_levelStatus", won     ? LevelStatusWon
                                                                              : first ? LevelStatusUnlocked
                                                                                      : LevelStatusLocked);
                eng::SettingsStore::instance().setInt(level + "_levelStarsCount", won ? 3 : 0);
                eng::SettingsStore::instance().setInt(level + "_levelPointsCount", won ? 88888 : 0);
            }
    }
    static std::vector<eng::Label*> labelsUnder(eng::Node* node) {
        std::vector<eng::Label*> out;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            if (auto* l = dynamic_cast<eng::Label*>(n)) out.push_back(l);
            for (eng::Node* c : n->getChildren())
                walk(c);
        };
        walk(node);
        return out;
    }
};

TEST_F(MenuLayoutTest, WorldTitlesStayClearOfTheirMedal) {
    for (const char* lang : {"en", "fr"}) {
        SCOPED_TRACE(lang);
        language(lang);
        WorldSelectorScene* w = show<WorldSelectorScene>(WorldSelectorScene::scene());
        ASSERT_NE(w, nullptr);
        int pages = 0;
        for (eng::Node* page : w->getPageContainer()->getChildren()) {
            std::vector<eng::Sprite*> medals = spritesOf(page, "GFX/Levels/ct_medal_3.png");
            std::vector<eng::Label*> labels = labelsUnder(page);
            if (medals.size() != 1 || labels.empty()) continue;
            ++pages;
            // The title is the page's first text.
            const eng::Rect title = inkRect(labels.front()), medal = inkRect(medals.front());
            EXPECT_FALSE(inkNear(title, medal, 8.f)) << labels.front()->getString() << " " << describe(title)
                                                     << " runs under the medal " << describe(medal);
        }
        EXPECT_EQ(pages, 3);
        eng::Director::instance().reset();
    }
}

TEST_F(MenuLayoutTest, HintsStayClearOfTheBackButtonAndScoresOfTheStars) {
    for (const char* lang : {"en", "fr"}) {
        for (bool won : {true, false}) {
            SCOPED_TRACE(std::string(lang) + (won ? " every medal won" : " first level open"));
            language(lang, won);
            Singleton::getInstance()->setWorldXML("World_01.xml");
            Singleton::getInstance()->setSelectedWorldID(1);
            LevelSelectorScene* s = show<LevelSelectorScene>(LevelSelectorScene::scene());
            settle();
            ASSERT_NE(s, nullptr);
            std::vector<eng::Sprite*> back = spritesOf(s, "GFX/Common/bt_back_up.png");
            ASSERT_EQ(back.size(), 1u);
            const eng::Rect button = inkRect(back.front());
            eng::Label* hint = s->getHelpLabel();
            // Each medal's hint while it is pressed (won: "won!", else how to win it), and the
            // locked level's hint (the second tile) when nothing is won yet.
            std::vector<eng::Vec2> presses = {{645, 500}, {830, 500}, {1015, 500}};
            if (!won) presses.push_back({341.9f, 210});
            for (const eng::Vec2& p : presses) {
                down(p.x, p.y);
                ASSERT_TRUE(hint->isVisible()) << p.x;
                const eng::Rect r = inkRect(hint);
                EXPECT_FALSE(inkNear(r, button, 8.f))
                    << hint->getString() << " " << describe(r) << " reaches the back button";
                EXPECT_LE(r.maxX(), 1136.f) << hint->getString();
                up(p.x, p.y);
            }
            // Every tile of the first page: its best points under its three stars.
            int scores = 0;
            for (eng::Node* page : s->getPageContainer()->getChildren()) {
                std::vector<eng::Sprite*> stars = spritesOf(page, "GFX/Levels/ct_star.png");
                for (eng::Label* score : labelsUnder(page)) {
                    if (score->getString() != "88888") continue;
                    ++scores;
                    const eng::Rect r = inkRect(score);
                    for (eng::Sprite* star : stars)
                        EXPECT_FALSE(inkNear(r, inkRect(star), 3.f))
                            << "score " << describe(r) << " touches a star " << describe(inkRect(star));
                }
            }
            EXPECT_EQ(scores, won ? 10 : 0);
            eng::Director::instance().reset();
        }
    }
}

} // namespace
} // namespace noctelle
