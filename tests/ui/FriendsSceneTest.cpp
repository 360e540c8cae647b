/*
 * Taps the web button and checks the address handed to the host, then leaves the screen once by
 * button and once by back key, expecting the same scene ids and menu.
 */
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "tests/ui/MenusTestEnv.h"
#include "ui/FriendsScene.h"

namespace noctelle {
namespace {

class FriendsSceneTest : public MenusTest {};

TEST_F(FriendsSceneTest, TheWebButtonOpensTheFriendsPageInTheBrowser) {
    FriendsScene* f = show<FriendsScene>(FriendsScene::scene());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"Friends"}));
    tap(568, 282);
    EXPECT_EQ(hostCalls("openURL"), (std::vector<std::string>{"www.example.com/friends"}));
    EXPECT_EQ(Singleton::getInstance()->getNextSceneId(), 1) << "the screen stays";
    EXPECT_EQ(screenClass(), "FriendsScene");
}

TEST_F(FriendsSceneTest, BackButtonAndBackKeyReturnToTheMenu) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        show<FriendsScene>(FriendsScene::scene());
        // Clears the 10 left by the first round, so the check below sees only this round's exit.
        Singleton::getInstance()->updateScenes(1, 1);
        if (key) {
            eng::Director::instance().queueBackKey();
            frames(1);
        } else {
            tap(70, 572);
        }
        EXPECT_EQ(Singleton::getInstance()->getPreviousSceneId(), 10);
        frames(8);
        EXPECT_EQ(screenClass(), "MainMenuScene");
        // Drops the menu scene so the second round starts afresh.
        eng::Director::instance().reset();
    }
    EXPECT_EQ(calls("stopBackgroundMusic"), 0);
}

} // namespace
} // namespace noctelle
