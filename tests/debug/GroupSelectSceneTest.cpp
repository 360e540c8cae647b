/*
 * Runs the screen that picks the content database, checks its two buttons, then hands the first
 * one's item to startGroup and follows the choice into the shared state and on to the loading
 * screen.
 */
#include "debug/GroupSelectScene.h"

#include "DebugTestEnv.h"
#include "core/LoadingScene.h"

namespace noctelle {
namespace {

using GroupSelectSceneTest = DebugScreenTest;

TEST_F(GroupSelectSceneTest, PicksTheDatabaseAndGoesToTheWorldBrowser) {
    run(GroupSelectScene::scene());
    auto* layer = runningLayer<GroupSelectScene>();
    ASSERT_NE(layer, nullptr);
    eng::Label* title = labelWithText(layer, "Choix de la base");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), eng::Vec2(568, 580));
    std::vector<JumpButton*> buttons = all<JumpButton>(layer);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(418, 434));
    EXPECT_EQ(buttons[0]->getButtonItem()->getStrParam(), "XANU2");
    EXPECT_EQ(buttons[1]->getPosition(), eng::Vec2(718, 434));
    EXPECT_EQ(buttons[1]->getButtonItem()->getStrParam(), "XANU_LIVE");

    layer->startGroup(buttons[0]->getButtonItem());
    // The group name is the button's StrParam put behind the FromEditor folder, so XANU2 gives
    // FromEditor/XANU2.
    EXPECT_EQ(state()->getGroupName(), "FromEditor/XANU2");
    EXPECT_EQ(state()->getPreviousSceneId(), 8);
    EXPECT_EQ(state()->getNextSceneId(), 8);
    step(1);
    EXPECT_NE(runningLayer<LoadingScene>(), nullptr);
}

} // namespace
} // namespace noctelle
