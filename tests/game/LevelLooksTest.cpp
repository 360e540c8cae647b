// The shipped levels as a player sees them: palisades and stone walls are set into the grass they
// stand in and the roofs they hold up, so wherever one meets a piece of ground on screen it is
// drawn behind it (its foot and top never show through the grass); the angle dial of a thrower
// the player turns shows whole on screen. Measured on the pixels drawn.
#include <gtest/gtest.h>

#include "LevelTestEnv.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "tests/support/InkBounds.h"

namespace noctelle {
namespace {

class LevelLooksTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(NOCTELLE_SOURCE_ASSETS);
        loadWorldCatalogue();
    }
    static bool shows(GameElement* e, const char* image) {
        return e->getGEImg().find(image) != std::string::npos;
    }
};

TEST_F(LevelLooksTest, PalisadesAndWallsStandBehindTheGrassTheyMeet) {
    WorldTable* table = WorldTable::sharedWorldTable();
    ASSERT_EQ(table->getWorldsCount(), 3);
    int met = 0;
    for (int w = 0; w < table->getWorldsCount(); ++w) {
        for (const std::string& level : table->getWorldAtIndex(w)->levels()) {
            SCOPED_TRACE(level);
            state()->setWorldXML(table->getWorldAtIndex(w)->getWorldXMLName());
            GameScene* s = open(level);
            ASSERT_NE(s, nullptr);
            for (GameElement* post : s->Elements) {
                if (!shows(post, "palissade") && !shows(post, "mur_pierre")) continue;
                const eng::Rect p = inkRect(post);
                for (GameElement* ground : s->Elements) {
                    if (!shows(ground, "sol_herbe")) continue;
                    const eng::Rect g = inkRect(ground);
                    if (!inkNear(p, g, 0.f)) continue;
                    ++met;
                    EXPECT_LT(post->getZOrder(), ground->getZOrder())
                        << post->getGEImg() << " " << describe(p) << " is drawn over " << ground->getGEImg()
                        << " " << describe(g);
                }
            }
        }
    }
    EXPECT_GT(met, 20) << "posts meet the grass in many levels";
}

TEST_F(LevelLooksTest, EveryTurnableThrowersDialShowsWhole) {
    WorldTable* table = WorldTable::sharedWorldTable();
    const eng::Rect play(112.f, 0.f, 1024.f, 640.f);
    int dials = 0;
    for (int w = 0; w < table->getWorldsCount(); ++w) {
        for (const std::string& level : table->getWorldAtIndex(w)->levels()) {
            SCOPED_TRACE(level);
            state()->setWorldXML(table->getWorldAtIndex(w)->getWorldXMLName());
            GameScene* s = open(level);
            ASSERT_NE(s, nullptr);
            for (size_t i = 0; i < s->Elements.size(); ++i) {
                if (s->Elements[i]->getGEType() != 6 || !s->Elements[i]->getGEThrowDatas().EditAngle)
                    continue;
                ++dials;
                // The panel as a press on the thrower shows it.
                s->SelectedElementIndex = static_cast<int>(i);
                s->updateElementParamsButtons();
                const eng::Rect d = inkRect(s->AngleDial.get());
                EXPECT_TRUE(inkInside(d, play)) << "the dial " << describe(d) << " leaves the screen";
                s->hideElementParams();
            }
        }
    }
    EXPECT_GE(dials, 2);
}

} // namespace
} // namespace noctelle
