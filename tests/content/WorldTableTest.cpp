/*
 * Checks the world catalogue: a WorldObject takes its name from a file name and keeps an ordered
 * list of levels, and the shared WorldTable holds the worlds. The fixture ends the table around
 * each test and then drains the autorelease pool, so no world reaches the next test. World lookups
 * fall back to some world while there is one, whereas checkIndex reports a miss as -1.
 */
#include "content/WorldTable.h"
#include "content/WorldObject.h"
#include "engine/AutoreleasePool.h"

#include <gtest/gtest.h>

using namespace noctelle;

namespace {
class WorldTableTest : public ::testing::Test {
  protected:
    void SetUp() override { WorldTable::end(); }
    void TearDown() override {
        WorldTable::end();
        eng::AutoreleasePool::instance().drain();
    }
};
} // namespace

// The name is cut at the first ".xml" wherever it stands, so "odd.xmlx" also becomes "odd".
TEST(WorldObject, NameStopsAtTheFirstXmlExtension) {
    struct Case {
        const char* file;
        const char* name;
    } cases[] = {{"World1.xml", "World1"},
                 {"NoExtension", "NoExtension"},
                 {"a.xml.xml", "a"},
                 {"odd.xmlx", "odd"},
                 {"", ""}};
    for (const Case& c : cases) {
        eng::Ptr<WorldObject> w = WorldObject::WorldObjectWithName(c.file);
        EXPECT_EQ(w->getWorldName(), c.name) << c.file;
        EXPECT_EQ(w->getWorldXMLName(), c.file);
        EXPECT_EQ(w->getLevelsCount(), 0);
    }
    eng::AutoreleasePool::instance().drain();
}

TEST(WorldObject, LevelListKeepsOrderAndFindsTheFirstMatch) {
    eng::Ptr<WorldObject> w = WorldObject::WorldObjectWithName("W.xml");
    for (const char* l : {"L1.xml", "L2.xml", "L1.xml"})
        w->addNewLevel(l);
    EXPECT_EQ(w->getLevelsCount(), 3);
    EXPECT_EQ(w->getLevelAtIndex(1), "L2.xml");
    EXPECT_EQ(w->getIndexOfLevel("L1.xml"), 0);
    // The comparison is case-sensitive.
    EXPECT_EQ(w->getIndexOfLevel("l1.xml"), -1);
    // Unlike the world lookups, a level index out of range on either side gives an empty name.
    EXPECT_EQ(w->getLevelAtIndex(3), "");
    EXPECT_EQ(w->getLevelAtIndex(-1), "");
    w->end();
    EXPECT_EQ(w->getLevelsCount(), 0);
    eng::AutoreleasePool::instance().drain();
}

TEST_F(WorldTableTest, LookupsFallBackToTheFirstOrLastWorld) {
    WorldTable* t = WorldTable::sharedWorldTable();
    EXPECT_EQ(t, WorldTable::sharedWorldTable());
    // Empty catalogue: nothing to fall back on.
    EXPECT_EQ(t->getWorldAtIndex(0), nullptr);
    EXPECT_EQ(t->getWorldWithID(1), nullptr);
    EXPECT_EQ(t->getWorldWithXMLName("A.xml"), nullptr);
    EXPECT_EQ(t->checkIndex(1), -1);

    t->addWorld("A.xml", 1);
    t->addWorld("B.xml", 7);
    t->addWorld("C.xml", 3);
    struct Case {
        int index;
        const char* world;
    } byIndex[] = {{0, "A.xml"}, {2, "C.xml"}, {10, "C.xml"}, {-1, "C.xml"}};
    for (const Case& c : byIndex)
        EXPECT_EQ(t->getWorldAtIndex(c.index)->getWorldXMLName(), c.world) << c.index;
    // checkIndex takes a world id and returns its position: id 7 sits at 1.
    EXPECT_EQ(t->checkIndex(7), 1);
    EXPECT_EQ(t->checkIndex(2), -1);
    EXPECT_EQ(t->getWorldWithID(3)->getWorldXMLName(), "C.xml");
    // An unknown id silently yields the first world; only checkIndex tells the two apart.
    EXPECT_EQ(t->getWorldWithID(99)->getWorldXMLName(), "A.xml");
    EXPECT_EQ(t->getWorldWithXMLName("B.xml")->getWorldID(), 7);
    EXPECT_EQ(t->getWorldWithXMLName("b.xml")->getWorldXMLName(), "A.xml");
    EXPECT_EQ(t->getWorldWithXMLName("B")->getWorldXMLName(), "A.xml");

    t->emptyWorldTable();
    EXPECT_EQ(t->getWorldsCount(), 0);
}

TEST_F(WorldTableTest, EndReleasesEveryWorldAndTheTable) {
    long before = eng::Ref::liveCount();
    WorldTable* t = WorldTable::sharedWorldTable();
    t->addWorld("A.xml", 1);
    t->addWorld("B.xml", 2);
    eng::AutoreleasePool::instance().drain();
    // With the pool drained, what remains is owned by the catalogue: two worlds plus the table.
    EXPECT_EQ(eng::Ref::liveCount(), before + 3);
    WorldTable::end();
    EXPECT_EQ(eng::Ref::liveCount(), before);
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldsCount(), 0);
}
