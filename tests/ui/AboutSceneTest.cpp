/*
 * Shows the scene, sends it a back key and then a tap, and reads the scene ids the tap leaves in
 * the Singleton.
 */
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "tests/ui/MenusTestEnv.h"
#include "ui/AboutScene.h"

namespace noctelle {
namespace {

class LaNoctelleSceneTest : public MenusTest {};

TEST_F(LaNoctelleSceneTest, ShowsTheNameAndOnlyItsButtonLeadsBack) {
    LaNoctelleScene* about = show<LaNoctelleScene>(LaNoctelleScene::scene());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(texts(about), (std::vector<std::string>{"LA NOCTELLE"}));
    eng::Director::instance().queueBackKey();
    // Eight frames leave time for a scene change to show.
    frames(8);
    EXPECT_EQ(screenClass(), "LaNoctelleScene") << "no back key here";
    tap(70, 572);
    EXPECT_EQ(Singleton::getInstance()->getPreviousSceneId(), 11);
    EXPECT_EQ(Singleton::getInstance()->getNextSceneId(), 1);
}

} // namespace
} // namespace noctelle
