/*
 * Drives the debug browser for game elements against small content files and reads back what is on
 * screen. The scene takes its elements from a list file when it is built, so a test that wants
 * another list writes it before open(). From there the tests call the layer's next and previous
 * methods directly and find labels by text and buttons by position. The element and a still
 * picture share one place, and only one of them is visible at a time.
 */
#include "debug/DebugElementsScene.h"

#include "DebugTestEnv.h"
#include "engine/AnimationCache.h"
#include "engine/Sprite.h"
#include "game/GameElement.h"

namespace noctelle {
namespace {

const char* const kListFile = "FromEditor/XANU_LIVE/XMLDatas/Elements/all_elem_list.txt";

class DebugElementsSceneTest : public DebugScreenTest {
  protected:
    // Returns the layer now on stage, which the director owns; the tests only borrow the pointer.
    DebugElementsScene* open() {
        run(DebugElementsScene::scene());
        return runningLayer<DebugElementsScene>();
    }
    // What the screen shows: "picture" or the animation label's text.
    static std::string shown(DebugElementsScene* layer) {
        // Exactly one of the still picture and the animated element may be visible, which is
        // checked again each time a test asks. The prefix in the result tells the picture from an
        // animation, whatever the label says.
        bool still = layer->getStillSprite()->isVisible();
        EXPECT_NE(still, layer->getElement()->isVisible());
        return still ? "picture:" + layer->getAnimLabel()->getString() : layer->getAnimLabel()->getString();
    }
    static Button* buttonAt(eng::Node* root, float x, float y) {
        // The positions are compared exactly, so the numbers in the tests must be the ones the
        // scene uses. The first match wins, and nullptr means that no button stands there.
        for (Button* b : all<Button>(root))
            if (b->getPosition() == eng::Vec2(x, y)) return b;
        return nullptr;
    }
};

TEST_F(DebugElementsSceneTest, ListsTheFirstWordOfEachLineThatNamesAnXmlFile) {
    DebugElementsScene* layer = open();
    ASSERT_NE(layer, nullptr);
    std::string dir = root + "/FromEditor/XANU_LIVE/XMLDatas/Elements/";
    // The files keep the order of the list, and each name gets the Elements folder in front of it.
    std::vector<std::string> expected = {dir + "elem_three.xml", dir + "elem_plain.xml",
                                         dir + "elem_big.xml"};
    EXPECT_EQ(layer->elementFiles(), expected);
    EXPECT_NE(labelWithText(layer, "1/3\nelem_three.xml"), nullptr);
    EXPECT_NE(buttonAt(layer, 200, 490), nullptr);
    Button* next = buttonAt(layer, 936, 490);
    ASSERT_NE(next, nullptr);
    // The arrow that goes forward is mirrored by a negative horizontal scale.
    EXPECT_EQ(next->getScaleX(), -1);
}

TEST_F(DebugElementsSceneTest, AListWithoutElementFilesShowsOnlyTheTitleAndBack) {
    writeContent(kListFile, "notes only\nno file here\n");
    DebugElementsScene* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->elementFiles().empty());
    // Two children are the title and the back button. With no element to show there must be no
    // arrows, counter or element label either.
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    EXPECT_NE(labelWithText(layer, "debugElemTitle"), nullptr);
    Button* back = buttonAt(layer, 70, 68);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getButtonItem()->getIntParam(), 8);
}

TEST_F(DebugElementsSceneTest, CyclesThroughThePictureAndEachAnimationBothWays) {
    DebugElementsScene* layer = open();
    ASSERT_NE(layer, nullptr);
    GameElement* e = layer->getElement();
    // Asking for type 99 counts the animations of all types together: one each for wait, win and
    // lose makes 3. A sheet that is listed twice counts once.
    EXPECT_EQ(e->getAnimationCount(99), 3); // the lose sheet listed twice, once cache-only
    EXPECT_EQ(buttonAt(layer, 300, 100)->getScaleX(), 1);
    EXPECT_EQ(buttonAt(layer, 836, 100)->getScaleX(), -1);

    // The picture without animation comes first.
    EXPECT_EQ(shown(layer), "picture:debugElemDefaultAnim");
    // The cycle has four stops, the still picture and three animations. Five steps forward from
    // the picture pass the wrap-around and end on the first animation; three steps back from there
    // end on the second.
    std::vector<std::string> forward = {"1/3\nthree_wait.plist", "2/3\nthree_win.plist",
                                        "3/3\nthree_lose.plist", "picture:debugElemDefaultAnim",
                                        "1/3\nthree_wait.plist"};
    for (const std::string& want : forward) {
        layer->showNextAnim();
        EXPECT_EQ(shown(layer), want);
    }
    std::vector<std::string> backward = {"picture:debugElemDefaultAnim", "3/3\nthree_lose.plist",
                                         "2/3\nthree_win.plist"};
    for (const std::string& want : backward) {
        layer->showPreviousAnim();
        EXPECT_EQ(shown(layer), want);
    }

    // The chosen animation plays in a loop on the element.
    EXPECT_EQ(e->numberOfRunningActions(), 1u);
    // After 30 steps the element must still show a frame of the win animation with its action
    // running, so the animation hasn't ended. rfind with position 0 tests whether the name starts
    // with the prefix.
    step(30);
    EXPECT_EQ(e->imageName().rfind("three_win_", 0), 0u) << e->imageName();
    EXPECT_EQ(e->numberOfRunningActions(), 1u);
}

TEST_F(DebugElementsSceneTest, ReadsTheElementFieldsTheBrowserShows) {
    DebugElementsScene* layer = open();
    ASSERT_NE(layer, nullptr);
    GameElement* e = layer->getElement();
    // The browser only shows the element, so it is made without physics and has no body.
    EXPECT_FALSE(e->getGEUsePhysics());
    EXPECT_EQ(e->getBody(), nullptr);
    EXPECT_EQ(e->getPosition(), eng::Vec2(568, 320));
    EXPECT_EQ(e->getGEPlistName(), "three");
    EXPECT_EQ(e->getGEType(), 3);
    EXPECT_FALSE(e->getGEFixed());
    EXPECT_FLOAT_EQ(e->getGEInitHitPoints(), 2.5f);
    EXPECT_TRUE(e->getGEHasNextStatus());
    EXPECT_EQ(e->getGENextXMLName(), "elem_plain.xml");
    EXPECT_EQ(e->getAnimationCount(AnimWait), 1);
    EXPECT_EQ(e->getAnimationCount(AnimWin), 1);
    EXPECT_EQ(e->getAnimationCount(AnimLose), 1);
    EXPECT_NE(eng::AnimationCache::instance().animationByName("anim_three_wait.plist"), nullptr);
}

TEST_F(DebugElementsSceneTest, StepsThroughTheElementsWithWrapAround) {
    DebugElementsScene* layer = open();
    ASSERT_NE(layer, nullptr);
    // Starting at index 0, one step back wraps to 2, one step forward wraps to 0 again, and
    // another goes to 1, the element without animations.
    struct Step {
        bool next;
        int index;
        std::string counter;
    } steps[] = {
        {false, 2, "3/3\nelem_big.xml"},
        {true, 0, "1/3\nelem_three.xml"},
        {true, 1, "2/3\nelem_plain.xml"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.counter);
        if (s.next)
            layer->showNextElem();
        else
            layer->showPreviousElem();
        EXPECT_EQ(layer->getElemIndex(), s.index);
        EXPECT_NE(labelWithText(layer, s.counter), nullptr);
        // Only the current element is on screen.
        EXPECT_EQ(all<GameElement>(layer).size(), 1u);
    }
    // Without animations the animation arrows leave the screen and the label is empty.
    EXPECT_EQ(layer->getElement()->getAnimationCount(99), 0);
    // The animation arrows are parked far outside the screen and not removed, so the count stays
    // at five: back, two element arrows and two animation arrows. buttonAt finds the unmirrored
    // one first.
    EXPECT_EQ(all<Button>(layer).size(), 5u);
    EXPECT_EQ(buttonAt(layer, 300, 100), nullptr);
    EXPECT_EQ(buttonAt(layer, -4000, -4000)->getScaleX(), 1);
    EXPECT_EQ(layer->getAnimLabel()->getString(), "");
    EXPECT_TRUE(layer->getElement()->isVisible());
}

TEST_F(DebugElementsSceneTest, ShrinksLargeElementsToTheViewingArea) {
    DebugElementsScene* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getElement()->getScale(), 1); // 100 x 80
    // Going back from the first element wraps to the last one. At half size 1000 x 130 becomes 500
    // x 65, and both axes shrink alike so the shape is kept. The 100 x 80 element above already
    // fits and is not enlarged.
    layer->showPreviousElem();                     // 1000 x 130: the width decides
    EXPECT_FLOAT_EQ(layer->getElement()->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(layer->getElement()->getScaleY(), 0.5f);
    // The still picture must shrink with the element, or the size would jump when the view changes
    // between them.
    EXPECT_FLOAT_EQ(layer->getStillSprite()->getScale(), 0.5f);
}

} // namespace
} // namespace noctelle
