#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

using namespace noctelle;

namespace {

class WorldReaderTest : public ::testing::Test {
  protected:
    void SetUp() override { WorldTable::end(); }
    void TearDown() override {
        WorldTable::end();
        eng::AutoreleasePool::instance().drain();
    }
    static void useFixture(const std::string& name) {
        eng::FileUtils::instance().setResourceRoot(std::string(NOCTELLE_FIXTURES) + "/content/worlds/" +
                                                   name);
    }
    // "A.xml:1[A1.xml A2.xml] B.xml:2[]": the whole catalogue in one line.
    static std::string catalogue() {
        std::string out;
        WorldTable* t = WorldTable::sharedWorldTable();
        for (int i = 0; i < t->getWorldsCount(); ++i) {
            WorldObject* w = t->getWorldAtIndex(i);
            out += (i ? " " : "") + w->getWorldXMLName() + ":" + std::to_string(w->getWorldID()) + "[";
            for (int l = 0; l < w->getLevelsCount(); ++l)
                out += (l ? " " : "") + w->getLevelAtIndex(l);
            out += "]";
        }
        return out;
    }
};

} // namespace

TEST_F(WorldReaderTest, BuildsTheCatalogueInListAndDocumentOrder) {
    useFixture("good");
    loadWorldCatalogue();
    // Ids follow the list (a foreign child takes none); both level lists of A are read, in
    // order, and levels outside a LevelList are not; a world without a file has no levels.
    EXPECT_EQ(catalogue(),
              "A.xml:1[A1.xml A2.xml A2b.xml A3.xml] B.xml:2[B1.xml] C:3[C1.xml] Missing.xml:4[]");
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldAtIndex(2)->getWorldName(), "C");

    // A rebuild starts from an empty catalogue.
    loadWorldCatalogue();
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldsCount(), 4);
}

// A pretty-printed list: the names lose the blanks and line breaks around them, in paths (the
// world files are found) and in the names that save keys are made of.
TEST_F(WorldReaderTest, NamesLoseTheBlanksAroundThem) {
    useFixture("blanks");
    loadWorldCatalogue();
    EXPECT_EQ(catalogue(), "A.xml:1[A1.xml A2.xml] B.xml:2[B1.xml]");
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldAtIndex(0)->getWorldName(), "A");
}

TEST_F(WorldReaderTest, BrokenFilesLeaveEmptyOrPartialResults) {
    useFixture("broken");
    loadWorldCatalogue();
    // Truncated XML, a file without World and random bytes: the worlds stay, without levels.
    EXPECT_EQ(catalogue(), "A.xml:1[] B.xml:2[] C.xml:3[]");

    useFixture("does-not-exist");
    EXPECT_FALSE(readWorldsListXML());
    loadWorldCatalogue();
    EXPECT_EQ(catalogue(), "");
    EXPECT_FALSE(readWorldsXML("A.xml"));
}

TEST_F(WorldReaderTest, AWorldFileOutsideTheCatalogueFillsTheFirstWorld) {
    useFixture("good");
    WorldTable::sharedWorldTable()->addWorld("Other.xml", 1);
    EXPECT_TRUE(readWorldsXML("B.xml"));
    EXPECT_EQ(catalogue(), "Other.xml:1[B1.xml]");
    // With no world at all the levels have nowhere to go, and nothing breaks.
    WorldTable::sharedWorldTable()->emptyWorldTable();
    EXPECT_TRUE(readWorldsXML("B.xml"));
    EXPECT_EQ(catalogue(), "");
    EXPECT_EQ(worldFilePath("W.xml"), "FromEditor/XANU_LIVE/XMLDatas/Worlds/W.xml");
}
