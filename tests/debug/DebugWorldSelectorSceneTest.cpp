/*
 * Checks how the world browser turns a worlds list and its world files into a grid of buttons, and
 * what opening a world leaves in the shared state. A test first writes the XML files below the
 * resource root and then creates the screen, since the buttons are built at creation, and reads
 * them back from the node tree. The layout tests hold the bare layer without running a scene; the
 * test that opens a world runs one, because the change of scene needs a step of the Director.
 */
#include "debug/DebugWorldSelectorScene.h"

#include "DebugTestEnv.h"
#include "core/LoadingScene.h"

namespace noctelle {
namespace {

// What a test compares of one world button. Coordinates are compared exactly, with no tolerance,
// and intParam is the world's index in the list, counted from 0, not its place on the screen.
struct Placed {
    float x, y;
    int intParam;
    std::string text;
    bool operator==(const Placed& o) const {
        return x == o.x && y == o.y && intParam == o.intParam && text == o.text;
    }
};

// Lets googletest print the buttons when a comparison fails; it has to stand in the namespace of
// Placed to be found.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << "(" << p.x << ", " << p.y << ") #" << p.intParam << " " << p.text;
}

class DebugWorldSelectorSceneTest : public DebugScreenTest {
  protected:
    // The world buttons (every jump button but the element browser's), in creation order.
    static std::vector<Placed> worldButtons(DebugWorldSelectorScene* layer) {
        std::vector<Placed> out;
        for (JumpButton* b : all<JumpButton>(layer)) {
            // The caption alone tells the element browser's button from a world's, so a test world
            // named debugElemTitle would drop out of the result.
            if (b->getBtLabel()->getString() == "debugElemTitle") continue;
            out.push_back({b->getPositionX(), b->getPositionY(), b->getButtonItem()->getIntParam(),
                           b->getBtLabel()->getString()});
        }
        return out;
    }
};

TEST_F(DebugWorldSelectorSceneTest, LaysWorldsOutFourToARowWithoutGaps) {
    // Columns are 300 apart and rows 90. The first row is centred on x = 568: with n buttons it
    // starts at 568 - 150 * (n - 1), so at 118 for four, 268 for three and 418 for two. The second
    // row starts at the same left edge. `missing` holds indexes counted from 0.
    struct Case {
        const char* what;
        int listed;
        std::vector<int> missing;
        std::vector<Placed> expected;
    } cases[] = {
        {"six worlds on two rows",
         6,
         {},
         {{118, 434, 0, "W1"},
          {418, 434, 1, "W2"},
          {718, 434, 2, "W3"},
          {1018, 434, 3, "W4"},
          {118, 344, 4, "W5"},
          {418, 344, 5, "W6"}}},
        {"three worlds centred on one row",
         3,
         {},
         {{268, 434, 0, "W1"}, {568, 434, 1, "W2"}, {868, 434, 2, "W3"}}},
        {"a missing world takes no place", 3, {1}, {{418, 434, 0, "W1"}, {718, 434, 2, "W3"}}},
        {"a missing fourth world does not end the row",
         6,
         {3},
         {{118, 434, 0, "W1"},
          {418, 434, 1, "W2"},
          {718, 434, 2, "W3"},
          {1018, 434, 4, "W5"},
          {118, 344, 5, "W6"}}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++run;
        std::vector<std::string> files;
        for (int i = 1; i <= c.listed; ++i) {
            // The run number keeps the cases apart, as they share one resource root: without it
            // the second world of the third case, meant to be missing, would be found as left by
            // an earlier case.
            std::string file = "World_" + std::to_string(run) + "_" + std::to_string(i) + ".xml";
            files.push_back(file);
            bool missing = false;
            for (int m : c.missing)
                missing |= (m == i - 1);
            if (!missing) writeWorld(file, "W" + std::to_string(i), {});
        }
        writeWorldsList(files);
        eng::Ptr<DebugWorldSelectorScene> layer = DebugWorldSelectorScene::create();
        EXPECT_EQ(worldButtons(layer.get()), c.expected);
        // Names of missing files stay in the list, so a button's intParam can index it: W5 after a
        // missing W4 still carries 4.
        EXPECT_EQ(layer->worldFiles(), files);
    }
}

TEST_F(DebugWorldSelectorSceneTest, ShowsTheTitleTheBackButtonAndTheElementBrowserButton) {
    writeWorldsList({"World_1.xml", "Broken.xml"});
    writeWorld("World_1.xml", "worldOneKey", {});
    writeContent("FromEditor/XANU_LIVE/XMLDatas/Worlds/Broken.xml", "<World><Name>never closed");
    eng::Ptr<DebugWorldSelectorScene> layer = DebugWorldSelectorScene::create();

    eng::Label* title = labelWithText(layer.get(), "wsTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), eng::Vec2(568, 580));
    EXPECT_EQ(title->getFontSize(), 50);
    // A world file that cannot be read is still listed, under a numbered name.
    std::vector<Placed> expected = {{418, 434, 0, "worldOneKey"}, {718, 434, 1, "WorldName2"}};
    EXPECT_EQ(worldButtons(layer.get()), expected);

    std::vector<Button*> buttons;
    for (Button* b : all<Button>(layer.get()))
        if (b->getParent() == layer.get()) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(70, 572));
    EXPECT_EQ(buttons[0]->getButtonItem()->getIntParam(), 1);
    for (JumpButton* b : all<JumpButton>(layer.get())) {
        if (b->getBtLabel()->getString() != "debugElemTitle") continue;
        EXPECT_EQ(b->getPosition(), eng::Vec2(568, 68));
        EXPECT_EQ(b->getButtonItem()->getIntParam(), 6);
    }
}

TEST_F(DebugWorldSelectorSceneTest, StartWorldOpensTheLevelBrowserOfThatWorld) {
    writeWorldsList({"World_A.xml", "World_B.xml", "World_C.xml"});
    writeWorld("World_A.xml", "A", {});
    writeWorld("World_C.xml", "C", {});
    // The game lists two of them, C second; A is one of the browser's own (like the tutorial's).
    WorldTable::sharedWorldTable()->addWorld("World_X.xml", 1);
    WorldTable::sharedWorldTable()->addWorld("World_C.xml", 2);
    run(DebugWorldSelectorScene::scene());
    auto* layer = runningLayer<DebugWorldSelectorScene>();
    ASSERT_NE(layer, nullptr);
    std::vector<JumpButton*> buttons = all<JumpButton>(layer);
    ASSERT_EQ(buttons.size(), 3u);

    // A world the game does not list keeps the selected id.
    state()->setSelectedWorldID(1);
    layer->startWorld(buttons[0]->getButtonItem());
    EXPECT_EQ(state()->getWorldXML(), "World_A.xml");
    EXPECT_EQ(state()->getSelectedWorldID(), 1);
    // The second button stands for the third listed world: B has no file.
    layer->startWorld(buttons[1]->getButtonItem());
    EXPECT_EQ(state()->getWorldXML(), "World_C.xml");
    EXPECT_EQ(state()->getSelectedWorldID(), 2) << "the game's id of that world";
    EXPECT_EQ(state()->getPreviousSceneId(), 8);
    EXPECT_EQ(state()->getNextSceneId(), 9);
    // Both startWorld calls come before this step, which puts the loading screen in place of the
    // layer that the raw pointers refer to.
    step(1);
    EXPECT_NE(runningLayer<LoadingScene>(), nullptr);
}

TEST_F(DebugWorldSelectorSceneTest, ALongWorldNameStaysInsideItsSlotAndOnTheScreen) {
    writeWorldsList({"World_1.xml", "World_2.xml", "World_3.xml", "World_4.xml"});
    for (int i = 1; i <= 3; ++i)
        writeWorld("World_" + std::to_string(i) + ".xml", "W" + std::to_string(i), {});
    writeWorld("World_4.xml", "The Autumn Woods of the far North", {});
    eng::Ptr<DebugWorldSelectorScene> layer = DebugWorldSelectorScene::create();
    std::vector<JumpButton*> buttons = all<JumpButton>(layer.get());
    ASSERT_EQ(buttons.size(), 5u);
    for (JumpButton* b : buttons) {
        SCOPED_TRACE(b->getBtLabel()->getString());
        // A long name may be shrunk by scale, so the drawn width is content width times scale. The
        // fourth button is centred at 1018, which leaves 118 to the right edge at 1136, so its
        // label may be at most 236 wide.
        const float width = b->getBtLabel()->getContentSize().width * b->getBtLabel()->getScaleX();
        EXPECT_GE(b->getPositionX() - width / 2, 0.f);
        EXPECT_LE(b->getPositionX() + width / 2, 1136.f);
        if (b->getBtLabel()->getString() == "W1") {
            EXPECT_EQ(b->getBtLabel()->getFontSize(), 30) << "short names keep their size";
        }
    }
}

// With no list written, the layer must still be created and offer the element browser.
TEST_F(DebugWorldSelectorSceneTest, AMissingWorldsListShowsNoWorld) {
    eng::Ptr<DebugWorldSelectorScene> layer = DebugWorldSelectorScene::create();
    EXPECT_TRUE(layer->worldFiles().empty());
    EXPECT_TRUE(worldButtons(layer.get()).empty());
    EXPECT_NE(labelWithText(layer.get(), "debugElemTitle"), nullptr);
}

} // namespace
} // namespace noctelle
