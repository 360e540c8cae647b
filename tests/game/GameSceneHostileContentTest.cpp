// Content that would break the world: bodies Box2D cannot give a mass or inertia, materials and
// thrower powers out of all measure, places beyond the world, a warp sending an apple back into
// itself, a body name two shape files give, a pile of a thousand crates. Each level loads, plays
// and ends without an abort, every body stays finite, and what cannot be made safe is left out.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "SimTestEnv.h"
#include "content/ContentPaths.h"

namespace noctelle {
namespace {

class GameSceneHostileContent : public SimTest {
  protected:
    // Every apple thrown from (150, 270) px with velocity v, each as soon as it waits, until the
    // level ends or `seconds` of play have passed. True when it ended.
    bool playOut(GameScene* s, const b2Vec2& v, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            if (s->LevelOver && !s->SimulationRunning) return true;
            if (s->ProjectileReady) throwAppleFrom(b2Vec2(150.f, 270.f), v);
            frames(1);
        }
        return s->LevelOver && !s->SimulationRunning;
    }
    static bool everyBodyFinite(GameScene* s) {
        for (b2Body* b = s->PhysicsWorld->GetBodyList(); b; b = b->GetNext()) {
            const b2Vec2 p = b->GetPosition();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(b->GetAngle())) return false;
        }
        return true;
    }
    static int activated(GameScene* s, const std::string& plist) {
        int n = 0;
        for (auto& e : s->Elements)
            n += e->getGEPlistName() == plist && e->getGEIsActivated();
        return n;
    }
    static int placed(GameScene* s, const std::string& plist) {
        int n = 0;
        for (auto& e : s->Elements)
            n += e->getGEPlistName() == plist;
        return n;
    }
};

TEST_F(GameSceneHostileContent, EachLevelLoadsPlaysAndEndsWithEveryBodyFinite) {
    const struct Case {
        const char* level;
        const char* hostile; // the element's body name
        int kept;            // how many of it are in the level once set up
        b2Vec2 throwAt;      // m/s
    } cases[] = {
        // A mote of a circle far from its body's origin, a square 1234567 px away from it:
        // their inertia cannot stay positive, they are left out.
        {"hostile_mote.xml", "mote", 0, {3.f, 0.f}},
        {"hostile_far.xml", "far", 0, {3.f, 0.f}},
        // Negative friction, a density of 1e38, a restitution of 5: brought into range.
        {"hostile_wild.xml", "wild", 1, {3.f, -1.f}},
        // A thrower power of 3e38: held to the thrower's limits.
        {"hostile_thrower.xml", "thrower", 1, {3.f, 0.f}},
        // A warp whose output is itself: the apple is caught again and again, then removed.
        {"hostile_warp_self.xml", "warp", 1, {3.f, 0.f}},
        {"warp_noexit.xml", "warp", 1, {3.f, 0.f}},
        // A pest at x = 1e30, a platform that would travel to y = -3e38: left out.
        {"hostile_far_place.xml", "toad", 0, {3.f, 0.f}},
        {"hostile_far_place.xml", "rider", 0, {3.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameScene* s = open(c.level);
        ASSERT_NE(s, nullptr);
        frames(1);
        EXPECT_EQ(placed(s, c.hostile), c.kept);
        EXPECT_TRUE(playOut(s, c.throwAt, 90.f)) << "the level never ended";
        EXPECT_TRUE(everyBodyFinite(s));
        EXPECT_FALSE(s->LevelWon); // the pest on its shelf is never reached
    }
}

TEST_F(GameSceneHostileContent, WildMaterialsAndPowersAreBroughtIntoRange) {
    GameScene* s = open("hostile_wild.xml");
    ASSERT_NE(s, nullptr);
    GameElement* wild = first(GETypeNuisance);
    ASSERT_NE(wild, nullptr);
    ASSERT_EQ(wild->getGEPlistName(), "wild");
    const b2Fixture* f = wild->getBody()->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFriction(), 0.f);
    EXPECT_EQ(f->GetRestitution(), 1.f);
    EXPECT_EQ(f->GetDensity(), 1000.f);

    s = open("hostile_thrower.xml");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(first(GETypeThrower)->getGEThrowDatas().Power, 6.f); // the record's MaxPower
}

TEST_F(GameSceneHostileContent, AnElementsOwnShapeFileGivesItsBody) {
    // twin_a.plist also holds a 400 px "twin_b"; twin_b.plist holds the element's own 20 px one.
    GameScene* s = open("hostile_twins.xml");
    ASSERT_NE(s, nullptr);
    for (auto& e : s->Elements) {
        if (e->getGEPlistName() != "twin_b") continue;
        const b2Fixture* f = e->getBody()->GetFixtureList();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
        const auto* square = static_cast<const b2PolygonShape*>(f->GetShape());
        EXPECT_NEAR(std::fabs(square->m_vertices[0].x) * kPixelsPerMeter, 10.f, 0.01f);
        return;
    }
    ADD_FAILURE() << "no twin_b in the level";
}

TEST_F(GameSceneHostileContent, APileOfAThousandCratesKeepsOnlyWhatCanBeStacked) {
    // Written as a downloaded level: the game reads it before any shipped one.
    const std::string name = "hostile_pile.xml";
    std::filesystem::create_directories(std::filesystem::path(downloadedLevelPath(name)).parent_path());
    std::ofstream level(downloadedLevelPath(name));
    level << "<Level><Name>pile</Name><Width>1024</Width><Height>640</Height><GravityY>0</GravityY>"
             "<ProjectileCount>2</ProjectileCount><ElemList>"
             "<Elem><ElemXML>owl.xml</ElemXML><Type>1</Type><PosX>88</PosX><PosY>300</PosY></Elem>"
             "<Elem><ElemXML>sitter.xml</ElemXML><Type>3</Type><PosX>880</PosX><PosY>560</PosY></Elem>";
    for (int i = 0; i < 1000; ++i)
        level << "<Elem><ElemXML>crate.xml</ElemXML><Type>0</Type><PosX>600</PosX><PosY>300</PosY></Elem>";
    level << "</ElemList></Level>";
    level.close();

    GameScene* s = open(name);
    ASSERT_NE(s, nullptr);
    frames(1);
    EXPECT_EQ(placed(s, "toad"), 1000);
    EXPECT_EQ(activated(s, "toad"), 9); // the first one and the eight inside it
    EXPECT_TRUE(playOut(s, b2Vec2(3.f, 0.f), 90.f));
    EXPECT_TRUE(everyBodyFinite(s));
}

TEST_F(GameSceneHostileContent, AHeapOfThousandsOfGroundsKeepsOnlyWhatCanBeCrossed) {
    // Every apple passing through the heap would be tested against each of its grounds at every
    // step. A ground made after twenty walls that stand on it is no heap: it stays.
    const std::string name = "hostile_heap.xml";
    std::filesystem::create_directories(std::filesystem::path(downloadedLevelPath(name)).parent_path());
    std::ofstream level(downloadedLevelPath(name));
    level << "<Level><Name>heap</Name><Width>1024</Width><Height>640</Height>"
             "<ProjectileCount>2</ProjectileCount><ElemList>"
             "<Elem><ElemXML>owl.xml</ElemXML><Type>1</Type><PosX>88</PosX><PosY>300</PosY></Elem>"
             "<Elem><ElemXML>sitter.xml</ElemXML><Type>3</Type><PosX>880</PosX><PosY>560</PosY></Elem>";
    for (int i = 0; i < 20; ++i)
        level << "<Elem><ElemXML>wall.xml</ElemXML><Type>0</Type><PosX>" << 150 + 40 * i
              << "</PosX><PosY>100</PosY></Elem>";
    for (int i = 0; i < 3001; ++i)
        level << "<Elem><ElemXML>ground.xml</ElemXML><Type>0</Type><PosX>600</PosX><PosY>20</PosY></Elem>";
    level << "</ElemList></Level>";
    level.close();

    testing::internal::CaptureStderr();
    GameScene* s = open(name);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(s, nullptr);
    frames(1);
    EXPECT_EQ(placed(s, "ground"), 3001);
    EXPECT_EQ(activated(s, "ground"), 17); // the first one and the sixteen inside it
    EXPECT_EQ(activated(s, "wall"), 20);
    EXPECT_NE(said.find("2984 element(s) ground left out"), std::string::npos) << said;
    EXPECT_TRUE(playOut(s, b2Vec2(3.f, 0.f), 90.f));
    EXPECT_TRUE(everyBodyFinite(s));
}

TEST_F(GameSceneHostileContent, AFileLeftOutForItsBodyStillShowsAsDecor) {
    // Decor has no body: what Box2D cannot take does not keep its picture from the level.
    const std::string name = "hostile_mote_decor.xml";
    std::filesystem::create_directories(std::filesystem::path(downloadedLevelPath(name)).parent_path());
    std::ofstream level(downloadedLevelPath(name));
    level << "<Level><Name>mote_decor</Name><Width>1024</Width><Height>640</Height><ElemList>"
             "<Elem><ElemXML>owl.xml</ElemXML><Type>1</Type><PosX>88</PosX><PosY>300</PosY></Elem>"
             "<Elem><ElemXML>mote.xml</ElemXML><Type>0</Type><PosX>500</PosX><PosY>270</PosY></Elem>"
             "<Elem><ElemXML>mote.xml</ElemXML><Type>4</Type><PosX>300</PosX><PosY>400</PosY></Elem>"
             "</ElemList></Level>";
    level.close();

    GameScene* s = open(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(placed(s, "mote"), 0);
    int decor = 0;
    for (eng::Node* n : s->ElementLayer->getChildren()) {
        auto* sp = dynamic_cast<eng::Sprite*>(n);
        decor += sp && !dynamic_cast<GameElement*>(n) && sp->getPosition() == eng::Vec2(412.f, 400.f);
    }
    EXPECT_EQ(decor, 1);
}

TEST_F(GameSceneHostileContent, ANegativeAppleCountEndsTheLevelLostInsteadOfWaitingForever) {
    // An apple would wait that can never be thrown, and the level would never end.
    const std::string name = "hostile_apples.xml";
    std::filesystem::create_directories(std::filesystem::path(downloadedLevelPath(name)).parent_path());
    std::ofstream level(downloadedLevelPath(name));
    level << "<Level><Name>apples</Name><Width>1024</Width><Height>640</Height>"
             "<ProjectileCount>-3</ProjectileCount><ElemList>"
             "<Elem><ElemXML>owl.xml</ElemXML><Type>1</Type><PosX>88</PosX><PosY>300</PosY></Elem>"
             "<Elem><ElemXML>sitter.xml</ElemXML><Type>3</Type><PosX>880</PosX><PosY>560</PosY></Elem>"
             "</ElemList></Level>";
    level.close();

    GameScene* s = open(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ProjectileCount, 0);
    EXPECT_TRUE(playOut(s, b2Vec2(3.f, 0.f), 10.f)) << "the level never ended";
    EXPECT_FALSE(s->LevelWon);
}

} // namespace
} // namespace noctelle
