/*
 * Tests the debug browser that shows the levels of one world, one level to a page, with version,
 * saved result and buttons to play or download. The world file and the page number are handed over
 * through the shared state, so both must be set before the scene is built. Versions come from the
 * level files, where a downloaded copy goes before the shipped one. The tests read the page by
 * label and button position, call the button handlers directly and then check the scene ids and
 * level list left in the state.
 */
#include "debug/DebugLevelSelectorScene.h"

#include <sys/stat.h>

#include "../core/LocalHttpServer.h"
#include "DebugTestEnv.h"
#include "content/ContentPaths.h"
#include "core/GameTypes.h"
#include "core/LoadingScene.h"

namespace noctelle {
namespace {

class DebugLevelSelectorSceneTest : public DebugScreenTest {
  protected:
    // The base set-up comes first, since the world file and the state used here rely on it. The
    // level names are deliberately out of alphabetical order, so the pages prove that they follow
    // the world file.
    void SetUp() override {
        DebugScreenTest::SetUp();
        writeWorld("World_D.xml", "worldDTitle", {"L_v3.xml", "L_noversion.xml", "L_v2.xml"});
        state()->setWorldXML("World_D.xml");
    }
    // A downloaded copy in the writable folder, where the level loader looks first.
    void placeDownloaded(const std::string& name, const std::string& version) {
        std::string folder = data + "FromEditor/XANU_LIVE/Levels";
        // The folder may not exist yet, and writing through the stream would not create it.
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
        std::ofstream(downloadedLevelPath(name))
            << "<?xml version=\"1.0\"?>\n<Level><Version>" << version << "</Version></Level>\n";
    }
    // The page goes into the state before the scene is built, because scene() takes no argument.
    DebugLevelSelectorScene* open(int page = 0) {
        state()->setLevelPage(page);
        run(DebugLevelSelectorScene::scene());
        return runningLayer<DebugLevelSelectorScene>();
    }
    // The label at a position of the page, or nullptr.
    static eng::Label* labelAt(eng::Node* root, float x, float y) {
        for (eng::Label* l : all<eng::Label>(root))
            if (l->getPosition() == eng::Vec2(x, y)) return l;
        return nullptr;
    }
    static std::string textAt(eng::Node* root, float x, float y) {
        eng::Label* l = labelAt(root, x, y);
        // The placeholder makes a missing label look different from an empty one in a failed
        // comparison, and spares the callers a null check.
        return l ? l->getString() : "<none>";
    }
    static Button* buttonAt(eng::Node* root, float x, float y) {
        for (Button* b : all<Button>(root))
            if (b->getPosition() == eng::Vec2(x, y)) return b;
        return nullptr;
    }
};

TEST_F(DebugLevelSelectorSceneTest, ShowsOneLevelPerPageWithItsFileVersion) {
    // Placed before the scene opens, so the third page finds it. "7.8" is shown as V 7, as only
    // the whole part counts.
    placeDownloaded("L_v2.xml", "7.8");
    DebugLevelSelectorScene* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(textAt(layer, 568, 580), "worldDTitle");
    EXPECT_EQ(state()->getLevelsCount(), 3);
    EXPECT_EQ(state()->getNextLevelXML(2), "L_v2.xml");

    struct Page {
        std::string name, version;
        bool previous, next;
    } pages[] = {
        {"L_v3", "V 3", false, true},
        {"L_noversion", "V 0", true, true}, // no "Version" in the file
        {"L_v2", "V 7", true, false},       // the downloaded copy, not the shipped version 2
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(pages[i].name);
        EXPECT_EQ(layer->getPage(), i);
        EXPECT_EQ(textAt(layer, 568, 440), pages[i].name);
        eng::Label* desc = labelWithText(layer, pages[i].name + "_desc");
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->getPosition(), eng::Vec2(568, 406));
        EXPECT_EQ(desc->getAnchorPoint(), eng::Vec2(0.5f, 1.f));
        EXPECT_EQ(textAt(layer, 980, 128), pages[i].version);
        // At the ends of the list the arrow without a target is hidden but still there, so both
        // can be looked up on every page.
        EXPECT_EQ(buttonAt(layer, 70, 320)->isVisible(), pages[i].previous);
        EXPECT_EQ(buttonAt(layer, 1056, 320)->isVisible(), pages[i].next);
        Button* play = buttonAt(layer, 568, 68);
        ASSERT_NE(play, nullptr);
        // The play button carries the page index and the download button the level's entry in the
        // file list; the handlers get their level from these parameters.
        EXPECT_EQ(play->getButtonItem()->getIntParam(), i);
        Button* download = buttonAt(layer, 980, 68);
        ASSERT_NE(download, nullptr);
        EXPECT_EQ(download->getButtonItem()->getStrParam(), layer->levelFiles()[i]);
        // Also called on the last page, where it must do nothing, so the page is still 2 after the
        // loop.
        layer->showNextPage();
    }
    // Past the last page nothing moves; back from the first neither.
    EXPECT_EQ(layer->getPage(), 2);
    // Three steps back from page 2 give 1, 0 and again 0.
    layer->showPreviousPage();
    layer->showPreviousPage();
    layer->showPreviousPage();
    EXPECT_EQ(layer->getPage(), 0);
}

TEST_F(DebugLevelSelectorSceneTest, StatusLineFollowsTheSavedResult) {
    struct Case {
        int status;
        int used;
        std::string text;
    } cases[] = {
        {LevelStatusLocked, 0, "lsLevelNeverPlayed"},
        {LevelStatusUnlocked, 0, "lsLevelNeverPlayed"},
        {LevelStatusLost, 0, "lsLevelFailed"},
        {LevelStatusWon, 2, "lsLevelDone"}, // the key itself has no number to fill in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        state()->saveLevelStatus("L_v3.xml", c.status);
        // Forced, because an unforced save of used projectiles keeps the smaller stored number and
        // might ignore the one in the table.
        state()->saveUsedProjectilesCount("L_v3.xml", c.used, true);
        // The layer is built anew for each row, so its status line is made after the saves. It
        // never goes on stage, and the Ptr drops it at the end of the row.
        eng::Ptr<DebugLevelSelectorScene> layer = DebugLevelSelectorScene::create();
        EXPECT_EQ(textAt(layer.get(), 568, 169), c.text);
    }
    // With the game's texts, the won line tells how many apples it took.
    std::map<std::string, std::string> table = state()->getLocalizedstring();
    // This works on a copy of the table, which is then set back into the state. The level still
    // has the last row's result, won with 2 used, so %i becomes 2.
    table["lsLevelDone"] = "Won with %i apples";
    state()->setLocalizedstring(table);
    eng::Ptr<DebugLevelSelectorScene> layer = DebugLevelSelectorScene::create();
    EXPECT_EQ(textAt(layer.get(), 568, 169), "Won with 2 apples");
}

TEST_F(DebugLevelSelectorSceneTest, StartLevelPlaysThePageLevelInNormalPlay) {
    DebugLevelSelectorScene* layer = open(1);
    ASSERT_NE(layer, nullptr);
    // The handler is called with the play button's own item, so this also proves that the button
    // on page 1 leads to the second level.
    layer->startLevel(buttonAt(layer, 568, 68)->getButtonItem());
    EXPECT_EQ(state()->getLevelXML(), "L_noversion.xml");
    EXPECT_EQ(state()->getLevelPage(), 1);
    EXPECT_EQ(state()->getLevelsXMLIndex(), 1);
    // 9 is this browser's own scene id, recorded as the scene to come back to, and the kept page
    // number brings the player back to the same level.
    EXPECT_EQ(state()->getPreviousSceneId(), 9);
    EXPECT_EQ(state()->getNextSceneId(), 3);
}

TEST_F(DebugLevelSelectorSceneTest, BackForgetsThePageAndTheLevelList) {
    DebugLevelSelectorScene* layer = open(2);
    ASSERT_NE(layer, nullptr);
    Button* back = buttonAt(layer, 70, 68);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getButtonItem()->getIntParam(), 8);
    // Leaving for scene 8 empties the level list and sets page and index to 0, so the next world
    // opened starts at its first page.
    layer->changeScene(back->getButtonItem());
    EXPECT_EQ(state()->getLevelPage(), 0);
    EXPECT_EQ(state()->getLevelsXMLIndex(), 0);
    EXPECT_EQ(state()->getLevelsCount(), 0);
    EXPECT_EQ(state()->getNextSceneId(), 8);
}

TEST_F(DebugLevelSelectorSceneTest, ANewerDownloadReopensTheBrowserOnThePageWithItsVersion) {
    LocalHttpServer server;
    ASSERT_TRUE(server.ok());
    // Only this one level is answered, so a request for any other level fails. Its version 4 is
    // newer than the shipped file's, which has none and counts as 0.
    server.answer("/prod/noceditor/FromEditor/XANU_LIVE/Levels/L_noversion.xml", 200,
                  "<?xml version=\"1.0\"?>\n<Level><Version>4</Version></Level>\n");
    EditorLevelSource::setServerAddress(server.base());
    DebugLevelSelectorScene* layer = open(0);
    ASSERT_NE(layer, nullptr);
    // The test put the browser on stage directly, so the state is told by hand that scene 9 is the
    // one to build after loading.
    state()->setNextSceneId(9);
    // Marks this instance. A new layer lacks the tag, which is surer than comparing pointers, as a
    // freed address can be used again.
    layer->setTag(1234);

    // A failed fetch (the server has no L_v3.xml) only hides the button.
    Button* download = buttonAt(layer, 980, 68);
    layer->downloadLevel(download->getButtonItem());
    EXPECT_FALSE(download->isVisible());
    step(1);
    EXPECT_EQ(runningLayer<DebugLevelSelectorScene>(), layer);

    layer->showNextPage();
    layer->downloadLevel(buttonAt(layer, 980, 68)->getButtonItem());
    // The page is stored as soon as the download is asked for, before any step runs; this is how
    // the rebuilt browser knows where to open.
    EXPECT_EQ(state()->getLevelPage(), 1);
    step(1);
    EXPECT_NE(runningLayer<LoadingScene>(), nullptr);
    step(10); // the loading scene's tick builds the browser again
    DebugLevelSelectorScene* again = runningLayer<DebugLevelSelectorScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getTag(), 1234);
    EXPECT_EQ(again->getPage(), 1);
    EXPECT_EQ(textAt(again, 980, 128), "V 4");
    // The state lists plain file names, and its version is the one of the page on screen, given as
    // a number.
    EXPECT_EQ(again->stateJson(),
              "{\"page\":1,\"levels\":[\"L_v3.xml\",\"L_noversion.xml\",\"L_v2.xml\"],\"version\":4}");
}

} // namespace
} // namespace noctelle
