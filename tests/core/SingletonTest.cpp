/*
 * Checks the shared game state object through its getters and savers and through the settings
 * store that holds its saved values. Each test takes the instance from getInstance(), drives it,
 * then reads the result back from the object, from store(), or from the sound and host doubles of
 * the fixture. Settings that matter at creation must be in the store before the first
 * getInstance() of a test. Initial progress, reset and the per-world sums go through the world
 * catalogue, so those tests call makeCatalogue first.
 */
#include "CoreTestEnv.h"

#include "content/WorldTable.h"
#include "core/StateJson.h"

using namespace noctelle;

namespace {
// Adds nothing to CoreTest; it only gives these tests their own suite name.
class SingletonTest : public CoreTest {};
} // namespace

// The start values are not all zero: scene ids, world and tutorial start at 1, level index and
// bonus count at -1. A member left at plain zero would fail here.
TEST_F(SingletonTest, CreationSetsTheStartValuesAndMarksSettingsDone) {
    Singleton* s = Singleton::getInstance();
    EXPECT_EQ(s, Singleton::getInstance());
    EXPECT_EQ(s->getNextSceneId(), 1);
    EXPECT_EQ(s->getPreviousSceneId(), 1);
    EXPECT_EQ(s->getGameMode(), GameModeNormal);
    EXPECT_EQ(s->getSelectedWorldID(), 1);
    EXPECT_EQ(s->getCurrentTutoId(), 1);
    EXPECT_EQ(s->getLevelsXMLIndex(), -1);
    EXPECT_EQ(s->getIGBonusCount(), -1);
    EXPECT_EQ(s->getIGPointsCount(), 0);
    EXPECT_EQ(s->getLevelXML(), "");
    EXPECT_EQ(s->getGroupName(), "");
    EXPECT_EQ(s->getPressedButton(), nullptr);
    EXPECT_FALSE(s->getDebugMode());
    EXPECT_FALSE(s->getInitDatasDone());
    EXPECT_TRUE(s->getAllowAdvert());
    // The whole list is compared, so an extra preload fails as well as a missing one.
    EXPECT_EQ(sound->files("preloadEffect"), std::vector<std::string>{"SFX/Common/sfx_selection.m4a"});

    // Settings marked done, flushed: a reopened store sees it.
    store().close();
    // An ASSERT, because the reads below would say nothing about flushing if the file had not
    // opened.
    ASSERT_TRUE(store().open(dir + "/settings.db"));
    EXPECT_TRUE(store().getBool("initSettingsDone"));
    EXPECT_FLOAT_EQ(sound->getEffectsVolume(), 1.f);
}

TEST_F(SingletonTest, StoredMuteSilencesMusicAndEffectsAtCreation) {
    // Both flags go in before the instance exists. Nothing is called between creation and the
    // volume checks, so creation itself must apply the stored mute.
    store().setBool("initSettingsDone", true);
    store().setBool("soundIsDisabled", true);
    Singleton::getInstance();
    EXPECT_FLOAT_EQ(sound->getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(sound->getEffectsVolume(), 0.f);
}

// English and French keep their own code, any other device language tried here falls back to
// English. For "de" the code is "en", the text "Loading..." and the picture
// "GFX/SP2/SP3_title_en.png".
TEST_F(SingletonTest, LanguagePicksTheLocaleFileCodeAndAssets) {
    struct Case {
        const char* device;
        const char* code;
        const char* loading;
    } cases[] = {{"en", "en", "Loading..."},
                 {"fr", "fr", "Chargement..."},
                 {"de", "en", "Loading..."},
                 {"es", "en", "Loading..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // getInstance() would hand back the previous row's object, so it is destroyed first and a
        // new one is made after the language has been set.
        Singleton::destroyInstance();
        eng::Application::setLanguageOverride(c.device);
        Singleton* s = Singleton::getInstance();
        EXPECT_EQ(s->getLocaCode(), c.code);
        EXPECT_EQ(s->gLocalizedString("loadingTxt"), c.loading);
        // The %s in an asset name takes the chosen code, not the device language; a name without
        // %s comes back unchanged, as checked further down.
        EXPECT_EQ(s->getLocaAsset("GFX/SP2/SP3_title_%s.png"),
                  std::string("GFX/SP2/SP3_title_") + c.code + ".png");
    }
    Singleton::destroyInstance();
    eng::Application::setLanguageOverride("fr");
    Singleton* s = Singleton::getInstance();
    // A key that is missing from the table gives itself as text, so a caller gets something to
    // show and no error.
    EXPECT_EQ(s->gLocalizedString("not a key"), "not a key");
    EXPECT_EQ(s->gLocalizedString("ShareSceneNoMailText"), "ShareSceneNoMailText"); // absent in fr
    EXPECT_EQ(s->getLocaAsset("plain.png"), "plain.png");

    // No locale file at all: every lookup gives its key.
    Singleton::destroyInstance();
    // The root moves while no instance exists, so the next getInstance() looks for its texts under
    // the test's own folder.
    eng::FileUtils::instance().setResourceRoot(dir);
    EXPECT_TRUE(Singleton::getInstance()->getLocalizedstring().empty());
    EXPECT_EQ(Singleton::getInstance()->gLocalizedString("loadingTxt"), "loadingTxt");
}

// Each row: stored value before (0 = never written), the saved value, force, debug mode, and the
// value stored after.
TEST_F(SingletonTest, SaveRulesKeepTheBestResult) {
    Singleton* s = Singleton::getInstance();
    using Save = void (Singleton::*)(const std::string&, int, bool);
    using Get = int (Singleton::*)(const std::string&);
    // Pairs a saver with its getter as member pointers, so one loop can run the same table over
    // all five records.
    struct Rule {
        const char* name;
        Save save;
        Get get;
    };
    // Stars, points, bonuses and remaining projectiles keep the larger number; used projectiles
    // keep the smaller one, as fewer is better. There 0 counts as no record: with nothing stored,
    // saving 9 gives 9, though 9 is more than 0. The force flag writes the new value whatever is
    // stored, and debug mode leaves the stored value alone.
    const Rule stars{"stars", &Singleton::saveStarsCount, &Singleton::getSavedStarsCount};
    const Rule points{"points", &Singleton::savePointsCount, &Singleton::getSavedPointsCount};
    const Rule bonuses{"bonuses", &Singleton::saveBonusesCaughtCount, &Singleton::getSavedBonusesCaughtCount};
    const Rule used{"used", &Singleton::saveUsedProjectilesCount, &Singleton::getSavedUsedProjectilesCount};
    const Rule remaining{"remaining", &Singleton::saveRemainingProjectilesCount,
                         &Singleton::getSavedRemainingProjectilesCount};
    struct Case {
        const Rule& rule;
        int before, saved;
        bool force, debug;
        int after;
    } cases[] = {
        {stars, 3, 2, false, false, 3},        {stars, 2, 3, false, false, 3},
        {stars, 0, 1, false, false, 1},        {stars, 3, 1, true, false, 1},
        {stars, 1, 3, false, true, 1},         {points, 500, 400, false, false, 500},
        {points, 400, 900, false, false, 900}, {bonuses, 2, 0, false, false, 2},
        {bonuses, 0, 0, false, false, 0},      {used, 7, 5, false, false, 5},
        {used, 5, 7, false, false, 5},         {used, 0, 9, false, false, 9},
        {used, 5, 7, true, false, 7},          {used, 7, 5, false, true, 7},
        {remaining, 2, 1, false, false, 2},    {remaining, 0, 3, false, false, 3},
        {remaining, 3, 3, false, false, 3},    {remaining, 3, 1, true, false, 1},
        {remaining, 1, 3, false, true, 1},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Each row gets a level name of its own, so no row sees a value stored by an earlier one.
        const std::string level = "Level" + std::to_string(row++) + ".xml";
        SCOPED_TRACE(std::string(c.rule.name) + " " + level);
        s->setDebugMode(false);
        // The earlier value is forced in with debug mode off, so neither rule can alter it. For 0
        // the save is skipped, which leaves the key really unwritten.
        if (c.before) (s->*c.rule.save)(level, c.before, true);
        s->setDebugMode(c.debug);
        (s->*c.rule.save)(level, c.saved, c.force);
        EXPECT_EQ((s->*c.rule.get)(level), c.after);
    }
    s->setDebugMode(false);
}

TEST_F(SingletonTest, LevelStatusFollowsTheLastEndUnlessDebugging) {
    Singleton* s = Singleton::getInstance();
    const std::string level = "M01_02.xml";
    // A level that was never saved reads as locked.
    EXPECT_EQ(s->getSavedLevelStatus(level), LevelStatusLocked);
    s->saveLevelStatus(level, LevelStatusWon);
    s->saveStarsCount(level, 3, false);
    s->savePointsCount(level, 1200, false);
    // Lost after won: status 1, best records kept.
    s->saveLevelStatus(level, LevelStatusLost);
    s->saveStarsCount(level, 0, false);
    s->savePointsCount(level, 0, false);
    // The status is simply overwritten by the last save, while the star and point records compare
    // first: 0 stars after 3 leaves 3, and 0 points after 1200 leaves 1200.
    EXPECT_EQ(s->getSavedLevelStatus(level), LevelStatusLost);
    EXPECT_EQ(s->getSavedStarsCount(level), 3);
    EXPECT_EQ(s->getSavedPointsCount(level), 1200);

    s->setDebugMode(true);
    s->saveLevelStatus(level, LevelStatusWon);
    EXPECT_EQ(s->getSavedLevelStatus(level), LevelStatusLost);
    // World records do not care about debug play.
    s->saveWorldStatus("W1.xml", 1);
    s->saveWorldLastCupStatus("W1.xml", 2);
    EXPECT_EQ(s->getSavedWorldStatus("W1.xml"), 1);
    EXPECT_EQ(s->getSavedWorldLastCupStatus("W1.xml"), 2);

    // Keys are the level name plus the suffix, whatever its length.
    const std::string longName(300, 'n');
    // Debug mode is still on from the checks above and would drop the level status saved next.
    s->setDebugMode(false);
    s->saveLevelStatus(longName + ".xml", LevelStatusStarted);
    EXPECT_EQ(store().getInt(longName + ".xml_levelStatus"), LevelStatusStarted);
    // The two names share their first 300 characters. If keys were cut at some fixed length, both
    // could land on one key and this read would find the started status.
    EXPECT_EQ(s->getSavedLevelStatus(longName + "x.xml"), 0);

    // Every save is flushed: a reopened store holds it.
    store().close();
    ASSERT_TRUE(store().open(dir + "/settings.db"));
    // The two adjacent literals join into the single key "M01_02.xml_levelStarsCount".
    EXPECT_EQ(store().getInt("M01_02.xml_levelStars"
                             "Count"),
              3);
    EXPECT_EQ(store().getInt("lastCupForWorld_W1.xml"), 2);
}

TEST_F(SingletonTest, InitAndResetWriteTheProgressOfEveryWorld) {
    // W3 has no levels, so both set-up and reset must cope with a world that has no first level to
    // unlock. In the others the first level is unlocked and the rest stay locked.
    makeCatalogue({{"W1.xml", {"A.xml", "B.xml"}}, {"W2.xml", {"C.xml"}}, {"W3.xml", {}}});
    Singleton* s = Singleton::getInstance();
    s->initGameDatas();
    EXPECT_EQ(s->getSavedLevelStatus("A.xml"), LevelStatusUnlocked);
    EXPECT_EQ(s->getSavedLevelStatus("B.xml"), LevelStatusLocked);
    EXPECT_EQ(s->getSavedLevelStatus("C.xml"), LevelStatusUnlocked);
    for (const char* w : {"W1.xml", "W2.xml", "W3.xml"})
        EXPECT_EQ(s->getSavedWorldStatus(w), 1) << w;
    EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld1"), 1);
    EXPECT_TRUE(store().getBool("InitDatasDone"));
    EXPECT_EQ(s->getSkipsCount(), 3);

    // Play a little, then reset.
    s->saveLevelStatus("A.xml", LevelStatusWon);
    s->saveLevelStatus("B.xml", LevelStatusUnlocked);
    s->saveStarsCount("B.xml", 2, false);
    s->saveUsedProjectilesCount("B.xml", 4, false);
    s->saveWorldLastCupStatus("W1.xml", 1);
    // Brings the skips from 3 to 1, so that the 3 expected after the reset can't be a leftover.
    s->updateSkipsCount(-2);
    store().setBool("FirstBootDone", true);
    store().setBool("soundIsDisabled", true);
    store().setInt("lastLevelUnlockedInWorld2", 5);

    s->resetGameDatas();
    EXPECT_EQ(s->getSavedLevelStatus("A.xml"), LevelStatusUnlocked);
    EXPECT_EQ(s->getSavedLevelStatus("B.xml"), LevelStatusLocked);
    EXPECT_EQ(s->getSavedStarsCount("B.xml"), 0);
    EXPECT_EQ(s->getSavedUsedProjectilesCount("B.xml"), 0);
    EXPECT_EQ(s->getSavedWorldLastCupStatus("W1.xml"), 0);
    EXPECT_EQ(s->getSkipsCount(), 3);
    // The default passed here is true, so a false result proves that the reset wrote the key; an
    // absent key would read as true. The -1 default for world 3 below works the same way.
    EXPECT_FALSE(store().getBool("FirstBootDone", true));
    EXPECT_FALSE(store().getBool("soundIsDisabled", true));
    // The reset leaves the set-up flag on: it has written the starting progress itself, and a
    // later boot need not do so again.
    EXPECT_TRUE(store().getBool("InitDatasDone"));
    EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld2"), 0);
    EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld3", -1), 0);
}

// The medal equals the lowest star count among the world's levels: 1, 3 and 2 stars give medal 1,
// and one level with 0 stars gives none. A count above 3 gives medal 0 as well, though the star
// sum still includes it.
TEST_F(SingletonTest, WorldSumsAndMedals) {
    makeCatalogue({{"W1.xml", {"A.xml", "B.xml", "C.xml"}}, {"Empty.xml", {}}});
    Singleton* s = Singleton::getInstance();
    struct Case {
        std::vector<int> stars;
        int medal;
    } cases[] = {
        {{3, 3, 3}, 3}, {{3, 2, 3}, 2}, {{2, 2, 2}, 2}, {{1, 3, 2}, 1},
        {{0, 3, 3}, 0}, {{3, 3, 0}, 0}, {{3, 5, 3}, 0}, // a count the game never writes earns nothing
    };
    const char* levels[] = {"A.xml", "B.xml", "C.xml"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stars));
        int sum = 0;
        for (int i = 0; i < 3; ++i) {
            // Forced, because the rows go down as well as up. After the first row of 3, 3, 3 an
            // unforced save would keep the threes.
            s->saveStarsCount(levels[i], c.stars[i], true);
            s->savePointsCount(levels[i], 100 * (i + 1), true);
            s->saveBonusesCaughtCount(levels[i], i, true);
            sum += c.stars[i];
        }
        EXPECT_EQ(s->getMedalForWorld("W1.xml"), c.medal);
        EXPECT_EQ(s->getStarsCountForWorld("W1.xml"), sum);
    }
    // Points are 100 + 200 + 300 = 600 and bonuses 0 + 1 + 2 = 3, the same in every row.
    EXPECT_EQ(s->getPointsCountForWorld("W1.xml"), 600);
    EXPECT_EQ(s->getBonusesCountForWorld("W1.xml"), 3);
    EXPECT_EQ(s->getMedalForWorld("Empty.xml"), 3); // no level, nothing missing
    EXPECT_EQ(s->getStarsCountForWorld("Empty.xml"), 0);

    // The saves are still in the store, but the world can no longer be found. An unknown world
    // gives medal 0, unlike a known world without levels, which gives 3.
    WorldTable::sharedWorldTable()->emptyWorldTable();
    EXPECT_EQ(s->getMedalForWorld("W1.xml"), 0);
    EXPECT_EQ(s->getPointsCountForWorld("W1.xml"), 0);
}

// Saves may hold any value (an old build, a downloaded level with a million apples): the sums
// stop at the int range instead of wrapping round.
TEST_F(SingletonTest, WorldSumsStopAtTheIntRange) {
    makeCatalogue({{"W1.xml", {"A.xml", "B.xml", "C.xml"}}});
    Singleton* s = Singleton::getInstance();
    // The minimum is written as a subtraction because 2147483648 does not fit an int, so negating
    // that literal would not give an int constant.
    const int kMax = 2147483647, kMin = -2147483647 - 1;
    // Adding 1 to the maximum stays at the maximum, and adding -1 to the minimum stays at the
    // minimum. Mixed signs must still add exactly: maximum plus minimum is -1, and 5 more gives 4.
    struct Case {
        int a, b, c, sum;
    } cases[] = {
        {kMax, kMax, 0, kMax}, {kMax, 1, 0, kMax},  {kMin, -1, 0, kMin},
        {kMax, kMin, 5, 4},    {kMax, -1, 1, kMax},
    };
    const char* levels[] = {"A.xml", "B.xml", "C.xml"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
        const int values[] = {c.a, c.b, c.c};
        for (int i = 0; i < 3; ++i) {
            // Without force the negative values would lose against the larger ones kept from the
            // rows before.
            s->saveStarsCount(levels[i], values[i], true);
            s->savePointsCount(levels[i], values[i], true);
            s->saveBonusesCaughtCount(levels[i], values[i], true);
        }
        EXPECT_EQ(s->getPointsCountForWorld("W1.xml"), c.sum);
        EXPECT_EQ(s->getStarsCountForWorld("W1.xml"), c.sum);
        EXPECT_EQ(s->getBonusesCountForWorld("W1.xml"), c.sum);
    }
}

// No set-up has run here, so the count starts at 0 and not at 3. It may go below zero: 0 - 1 = -1,
// then -1 + 5 = 4.
TEST_F(SingletonTest, SkipsHaveNoBound) {
    Singleton* s = Singleton::getInstance();
    EXPECT_EQ(s->getSkipsCount(), 0);
    s->updateSkipsCount(-1);
    EXPECT_EQ(s->getSkipsCount(), -1);
    s->updateSkipsCount(5);
    EXPECT_EQ(s->getSkipsCount(), 4);
}

TEST_F(SingletonTest, DebugLevelListAndAccessoryRecords) {
    Singleton* s = Singleton::getInstance();
    EXPECT_FALSE(s->checkHasNext(0)); // empty list: no next level
    EXPECT_EQ(s->getNextLevelXML(0), "");
    for (const char* n : {"a.xml", "b.xml", "c.xml"})
        s->addNewLevel(n);
    // getNextLevelXML(i) returns entry i itself, while checkHasNext(i) asks whether an entry
    // follows i. With three names, index 2 therefore gives "c.xml" but has no next. Negative
    // indexes give false and an empty name, even -1, which entry 0 would follow.
    struct Case {
        int i;
        bool hasNext;
        const char* name;
    } cases[] = {{-1, false, ""},    {-2, false, ""},     {0, true, "a.xml"},
                 {1, true, "b.xml"}, {2, false, "c.xml"}, {3, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(s->checkHasNext(c.i), c.hasNext);
        EXPECT_EQ(s->getNextLevelXML(c.i), c.name);
    }
    s->emptyXMLArray();
    EXPECT_EQ(s->getNextLevelXML(0), "");

    // With no record at an index, type and index read -1 while power and angle read 0, so only the
    // first two tell a missing record from a real one.
    EXPECT_EQ(s->getSavedAccessoryTypeAtIndex(0), -1);
    EXPECT_EQ(s->getSavedAccessoryIndexAtIndex(0), -1);
    EXPECT_FLOAT_EQ(s->getSavedAccessoryPowerAtIndex(0), 0.f);
    EXPECT_FLOAT_EQ(s->getSavedAccessoryAngleAtIndex(0), 0.f);
    // The second call repeats the first argument and still adds a record of its own; nothing is
    // merged.
    s->saveAccessoryDatas(6, 12, 0.75f, 45.f);
    s->saveAccessoryDatas(6, 14, 0.25f, -30.f);
    EXPECT_EQ(s->getAccessoriesDatasCount(), 2);
    EXPECT_EQ(s->getSavedAccessoryIndexAtIndex(1), 14);
    EXPECT_FLOAT_EQ(s->getSavedAccessoryPowerAtIndex(1), 0.25f);
    EXPECT_FLOAT_EQ(s->getSavedAccessoryAngleAtIndex(0), 45.f);
    EXPECT_EQ(s->getSavedAccessoryTypeAtIndex(2), -1);
    EXPECT_EQ(s->getSavedAccessoryTypeAtIndex(-1), -1);
    s->cleanAccessoriesDatas();
    EXPECT_EQ(s->getAccessoriesDatasCount(), 0);
}

TEST_F(SingletonTest, MessagesGoToTheHost) {
    Singleton* s = Singleton::getInstance();
    s->showError("Invalid Level XML Name");
    s->showAlertMessage("Title", "Text");
    // An ASSERT, as the lines below index both messages. An error arrives at the host with an
    // empty title.
    ASSERT_EQ(host->messages.size(), 2u);
    EXPECT_EQ(host->messages[0].title, "");
    EXPECT_EQ(host->messages[0].text, "Invalid Level XML Name");
    EXPECT_EQ(host->messages[1].title, "Title");
    EXPECT_EQ(host->messages[1].text, "Text");
}

TEST_F(SingletonTest, StateJsonUsesThePropertyNames) {
    Singleton* s = Singleton::getInstance();
    // The first argument is the scene being left and the second the one to come, so 4 and 3 appear
    // as PreviousSceneId 4 and NextSceneId 3.
    s->updateScenes(4, 3);
    // The quotes in the name check the escaping: each must come out with a backslash before it, or
    // the JSON string would end early.
    s->setLevelXML("M00_\"01\".xml");
    s->setIGStarsCount(2);
    s->setLevelWon(true);
    std::string json = singletonStateJson();
    for (const char* part : {"\"NextSceneId\":3", "\"PreviousSceneId\":4",
                             "\"LevelXML\":\"M00_\\\"01\\\".xml\"", "\"IGStarsCount\":2", "\"LevelWon\":true",
                             "\"GameMode\":2", "\"LocaCode\":\"en\"", "\"IGBonusCount\":-1"})
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    // The line break inside the text must come out as the escapes \r\n, since raw control
    // characters are not allowed in a JSON string.
    EXPECT_EQ(localizedTextJson("endGameScore"), "{\"key\":\"endGameScore\",\"text\":\"Score\\r\\ntotal\"}");
    EXPECT_EQ(localizedTextJson("nope"), "{\"key\":\"nope\",\"text\":\"nope\"}");
}
