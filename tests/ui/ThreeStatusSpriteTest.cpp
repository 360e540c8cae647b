/*
 * Checks that a sprite with a default, a locked and a selected look reports the right one
 * whichever look it had before, and that it copes with a missing picture. The sprite's own opacity
 * stands for the default look, while the locked and selected looks are its two children.
 */
#include <gtest/gtest.h>

#include "tests/ui/UiTestEnv.h"
#include "ui/ThreeStatusSprite.h"

namespace noctelle {
namespace {

class ThreeStatusSpriteTest : public UiTest {};

TEST_F(ThreeStatusSpriteTest, ShowsOneLookAtATime) {
    ThreeStatusSprite* s = ThreeStatusSprite::createWithImageBase("GFX/Levels/icon");
    ASSERT_EQ(s->getChildrenCount(), 2u);
    EXPECT_EQ(s->getLockedSprite()->getPosition(), eng::Vec2(32, 32));
    EXPECT_EQ(s->getSelectedSprite()->getPosition(), eng::Vec2(32, 32));
    EXPECT_FALSE(s->isLocked());
    EXPECT_FALSE(s->isSelected());
    EXPECT_EQ(s->getStringParam(), "");

    struct Case {
        const char* name;
        void (ThreeStatusSprite::*show)();
        // The opacity is 0 in three of the four cases, so it takes the two flags to tell locked,
        // selected and hidden apart.
        int opacity;
        bool locked, selected;
    } cases[] = {
        {"locked", &ThreeStatusSprite::showLockedSprite, 0, true, false},
        {"selected", &ThreeStatusSprite::showSelectedSprite, 0, false, true},
        {"default", &ThreeStatusSprite::showDefaultSprite, 255, false, false},
        {"hidden", &ThreeStatusSprite::hideSprites, 0, false, false},
    };
    // Every look from every other one.
    for (const Case& from : cases) {
        for (const Case& to : cases) {
            SCOPED_TRACE(std::string(from.name) + " -> " + to.name);
            (s->*from.show)();
            (s->*to.show)();
            EXPECT_EQ(s->getOpacity(), to.opacity);
            EXPECT_EQ(s->isLocked(), to.locked);
            EXPECT_EQ(s->isSelected(), to.selected);
            EXPECT_EQ(s->getLockedSprite()->getOpacity(), 255) << "children keep their own opacity";
        }
    }
}

TEST_F(ThreeStatusSpriteTest, MissingPictureGivesAnEmptySprite) {
    ThreeStatusSprite* s = ThreeStatusSprite::createWithImageBase("GFX/Levels/none");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getChildrenCount(), 0u);
    // With no children there is nothing to show: both calls have to return without using one, and
    // the flags stay false.
    s->showLockedSprite();
    s->showSelectedSprite();
    EXPECT_FALSE(s->isLocked());
    EXPECT_FALSE(s->isSelected());
}

} // namespace
} // namespace noctelle
