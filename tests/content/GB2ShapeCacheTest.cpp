/*
 * Loads shape plists into the shared GB2ShapeCache, looks at the records it builds, and puts their
 * fixtures on real Box2D bodies. The cache is one object for the whole program, so the test
 * fixture empties it around each of its tests. The records helper flattens a body's linked
 * fixtures into a list, and polygon and hasVertex then look inside the shapes. A separate table
 * compares isValidPolygon with what Box2D takes, and the last tests cover the shipped assets and
 * records marked unsafe.
 */
#include "content/GB2ShapeCache.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace noctelle;

namespace {

// Ends in a slash so that tests can append a bare file name.
const std::string kShapes = NOCTELLE_FIXTURES "/content/shapes/";

class GB2ShapeCacheTest : public ::testing::Test {
  protected:
    // Emptied before as well as after, so records loaded by a test outside this fixture cannot
    // leak in.
    void SetUp() override { cache()->reset(); }
    void TearDown() override { cache()->reset(); }
    static GB2ShapeCache* cache() { return GB2ShapeCache::sharedGB2ShapeCache(); }

    // The pointers belong to the cache and die when the body is read again or the cache is reset,
    // so fetch the list anew after either. An unknown name and a body without fixtures both give
    // an empty list; hasShape tells them apart.
    std::vector<const FixtureDef*> records(const std::string& name) {
        std::vector<const FixtureDef*> out;
        const BodyDef* def = cache()->bodyDef(name);
        for (const FixtureDef* f = def ? def->fixtures.get() : nullptr; f; f = f->next.get())
            out.push_back(f);
        return out;
    }
};

// The type is checked before the cast, since a circle read as a polygon would be undefined
// behaviour. Callers must test for null.
const b2PolygonShape* polygon(const FixtureDef* f) {
    return f->shape->GetType() == b2Shape::e_polygon ? static_cast<const b2PolygonShape*>(f->shape.get())
                                                     : nullptr;
}

// Looks for the point at any index, because Box2D builds a hull from the outline and may store the
// vertices in another order than the file.
bool hasVertex(const b2PolygonShape* p, float x, float y) {
    for (int i = 0; i < p->m_count; ++i)
        if (std::fabs(p->m_vertices[i].x - x) < 1e-6f && std::fabs(p->m_vertices[i].y - y) < 1e-6f)
            return true;
    return false;
}

} // namespace

TEST_F(GB2ShapeCacheTest, ReadsBodiesInMetresWithMaterialAndFilter) {
    ASSERT_TRUE(cache()->addShapesWithFile(kShapes + "crate.plist"));
    // Lengths in the file are pixels: at 140 to the metre, a radius of 0.5 stands for 70 pixels.
    EXPECT_FLOAT_EQ(cache()->ptmRatio(), 140.f);
    EXPECT_EQ(cache()->anchorPointForShape("crate"), eng::Vec2(0.5f, 0.25f));

    std::vector<const FixtureDef*> fx = records("crate");
    ASSERT_EQ(fx.size(), 3u); // two polygons of one entry, then the circle
    const b2PolygonShape* first = polygon(fx[0]);
    const b2PolygonShape* second = polygon(fx[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_count, 3);
    EXPECT_TRUE(hasVertex(first, 1.f, 0.5f));
    EXPECT_TRUE(hasVertex(first, 0.f, 1.f));
    EXPECT_EQ(second->m_count, 4);
    EXPECT_TRUE(hasVertex(second, -1.f, -1.f));
    // Both polygons come from one entry, so they must share its material and filter.
    for (const FixtureDef* f : {fx[0], fx[1]}) {
        // The Box2D definition borrows the shape that the record owns, so it is usable only while
        // the record lives.
        EXPECT_EQ(f->fixture.shape, f->shape.get());
        EXPECT_FLOAT_EQ(f->fixture.density, 2.f);
        EXPECT_FLOAT_EQ(f->fixture.friction, 0.5f);
        EXPECT_FLOAT_EQ(f->fixture.restitution, 0.25f);
        EXPECT_EQ(f->fixture.filter.categoryBits, 2);
        // 65533 is 65535 without bit 2, so the mask leaves out the fixture's own category. The
        // negative group also keeps Box2D from colliding fixtures that share it.
        EXPECT_EQ(f->fixture.filter.maskBits, 65533);
        EXPECT_EQ(f->fixture.filter.groupIndex, -3);
        EXPECT_TRUE(f->fixture.isSensor); // "isSensor" 2
        EXPECT_EQ(f->callbackData, 0);    // no "userdataCbValue"
    }
    ASSERT_EQ(fx[2]->shape->GetType(), b2Shape::e_circle);
    const auto* circle = static_cast<const b2CircleShape*>(fx[2]->shape.get());
    EXPECT_FLOAT_EQ(circle->m_radius, 0.5f);
    EXPECT_FLOAT_EQ(circle->m_p.x, 2.f);
    EXPECT_FLOAT_EQ(circle->m_p.y, -1.f);
    // The circle is an entry of its own: sensor flag, callback value and friction do not carry
    // over from the polygons.
    EXPECT_FALSE(fx[2]->fixture.isSensor);
    EXPECT_EQ(fx[2]->callbackData, 5);
    EXPECT_FLOAT_EQ(fx[2]->fixture.friction, 0.1f);

    EXPECT_TRUE(cache()->hasShape("ball"));
}

TEST_F(GB2ShapeCacheTest, ReadingAgainReplacesRecordsByNameAndKeepsOthers) {
    ASSERT_TRUE(cache()->addShapesWithFile(kShapes + "crate.plist"));
    ASSERT_TRUE(cache()->addShapesWithFile(kShapes + "crate.plist"));
    // Still 3 and not 6: reading a file twice replaces the body's fixtures instead of appending to
    // them.
    EXPECT_EQ(records("crate").size(), 3u);

    ASSERT_TRUE(cache()->addShapesWithFile(kShapes + "crate_moved.plist"));
    // The ratio is that of the file read last. Bodies from earlier files stay unless the new file
    // has the same name in it, as "ball" shows below.
    EXPECT_FLOAT_EQ(cache()->ptmRatio(), 70.f);
    EXPECT_EQ(cache()->anchorPointForShape("crate"), eng::Vec2(0.1f, 0.9f));
    std::vector<const FixtureDef*> fx = records("crate");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_FLOAT_EQ(fx[0]->shape->m_radius, 0.1f); // 7 pixels at 70 per metre
    EXPECT_EQ(records("ball").size(), 1u);

    cache()->reset();
    EXPECT_FALSE(cache()->hasShape("crate"));
    EXPECT_FALSE(cache()->hasShape("ball"));
}

// A refused outline costs just that outline: the file still loads, and the good box and circle of
// the same body remain in order.
TEST_F(GB2ShapeCacheTest, SkipsOutlinesBox2DWouldRefuseAndKeepsTheRest) {
    ASSERT_TRUE(cache()->addShapesWithFile(kShapes + "rubble.plist"));
    std::vector<const FixtureDef*> fx = records("rubble");
    ASSERT_EQ(fx.size(), 2u);
    const b2PolygonShape* box = polygon(fx[0]);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->m_count, 4);
    EXPECT_TRUE(hasVertex(box, 2.f, 1.f));
    ASSERT_EQ(fx[1]->shape->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(fx[1]->shape->m_radius, 0.2f);
    EXPECT_EQ(cache()->anchorPointForShape("rubble"), eng::Vec2(0.f, 1.f));

    // A body without fixtures is still a record; its unreadable anchor counts as 0, 0.
    EXPECT_TRUE(cache()->hasShape("hollow"));
    EXPECT_TRUE(records("hollow").empty());
    EXPECT_EQ(cache()->anchorPointForShape("hollow"), eng::Vec2(0.f, 0.f));
}

// Without a ratio, pixels cannot be turned into metres. The file is still accepted and its body
// recorded, but with no fixtures.
TEST_F(GB2ShapeCacheTest, FileWithoutRatioOrUnreadableGivesNoFixtures) {
    ASSERT_TRUE(cache()->addShapesWithFile(kShapes + "no_ratio.plist"));
    EXPECT_TRUE(cache()->hasShape("nomass"));
    EXPECT_TRUE(records("nomass").empty());

    for (const char* file : {"garbage.plist", "absent.plist"}) {
        EXPECT_FALSE(cache()->addShapesWithFile(kShapes + file)) << file;
    }
    EXPECT_FALSE(cache()->hasShape("never"));
    // An unknown name gets the centre, 0.5, 0.5, unlike a known body with an unreadable anchor,
    // which gets 0, 0.
    EXPECT_EQ(cache()->anchorPointForShape("never"), eng::Vec2(0.5f, 0.5f));
}

TEST_F(GB2ShapeCacheTest, AddsFixturesToABodyThatThenSimulates) {
    ASSERT_TRUE(cache()->addShapesWithFile(kShapes + "crate.plist"));
    ASSERT_TRUE(cache()->addShapesWithFile(kShapes + "rubble.plist"));
    b2World world(b2Vec2(0.f, -10.f));
    b2BodyDef bd;
    // Only a dynamic body has mass and falls; the default static type would fail the checks on
    // mass and position.
    bd.type = b2_dynamicBody;
    b2Body* crate = world.CreateBody(&bd);
    b2Body* rubble = world.CreateBody(&bd);
    b2Body* none = world.CreateBody(&bd);
    cache()->addFixturesToBody(crate, "crate");
    cache()->addFixturesToBody(rubble, "rubble");
    // An unknown name and a null body are both ignored without a crash.
    cache()->addFixturesToBody(none, "unknown");
    cache()->addFixturesToBody(nullptr, "crate");

    auto count = [](b2Body* b) {
        int n = 0;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            ++n;
        return n;
    };
    EXPECT_EQ(count(crate), 3);
    EXPECT_EQ(count(rubble), 2);
    EXPECT_EQ(count(none), 0);
    // Box2D puts each new fixture first: the last one in its list is the first record.
    b2Fixture* last = crate->GetFixtureList();
    while (last->GetNext())
        last = last->GetNext();
    EXPECT_EQ(last->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(crate->GetFixtureList()->GetType(), b2Shape::e_circle);
    EXPECT_TRUE(last->IsSensor());
    EXPECT_EQ(last->GetFilterData().groupIndex, -3);
    EXPECT_GT(crate->GetMass(), 0.f);

    // Thirty steps of 1/60 second make half a second, in which an unhindered fall at 10 covers
    // about 1.3 metres. The check asks only that the crate moved down.
    for (int i = 0; i < 30; ++i)
        world.Step(1.f / 60.f, 8, 3);
    EXPECT_LT(crate->GetPosition().y, 0.f);
}

TEST(GB2ShapeCache, PolygonCheckMatchesWhatBox2DAccepts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Either winding is accepted, and so is a point on an edge. Eight points are Box2D's limit, so
    // nine fail. In the welded case two points lie 0.0014 apart and merge, leaving two. The
    // concave and bow tie outlines are refused because a hull would silently change their form. At
    // 1e30 the products overflow a float.
    const struct {
        const char* what;
        std::vector<b2Vec2> points;
        bool valid;
    } cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"octagon", {{2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}}, true},
        {"square with a point on an edge", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points",
         {{2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {1.5f, -0.1f}},
         false},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, false},
        {"welded to two points", {{0, 0}, {1, 0}, {1.001f, 0.001f}}, false},
        {"sliver", {{0, 0}, {1, 0}, {0.5f, 1e-7f}}, false},
        {"concave", {{0, 0}, {2, 0}, {0.5f, 0.5f}, {0, 2}}, false},
        {"point inside", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, false},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false},
        {"not a number", {{0, 0}, {nan, 0}, {0, 1}}, false},
        {"infinite", {{0, 0}, {inf, 0}, {0, 1}}, false},
        {"far away", {{0, 0}, {1e30f, 0}, {0, 1e30f}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidPolygon(c.points.data(), static_cast<int>(c.points.size())), c.valid) << c.what;
        // Set is called for accepted outlines alone, because Box2D asserts on degenerate ones and
        // could end the whole test run.
        if (c.valid) {
            // What the check lets through, Box2D takes without complaint.
            b2PolygonShape shape;
            shape.Set(c.points.data(), static_cast<int>(c.points.size()));
            b2MassData mass;
            shape.ComputeMass(&mass, 1.f);
            EXPECT_GT(mass.mass, 0.f) << c.what;
        }
    }
    // The count claims three points, so the null pointer must be noticed before any point is read.
    EXPECT_FALSE(isValidPolygon(nullptr, 3));
}

// Every body the game ships keeps a safe mass and inertia and needs no material brought into
// range: the limits that make hostile files safe leave the real ones as they are.
TEST_F(GB2ShapeCacheTest, EveryShippedBodyIsSafeAsWritten) {
    // Counts the bodies really checked; without the minimum at the end, a loop that finds no
    // records would pass.
    int bodies = 0;
    for (const char* folder : {"/FromEditor/XANU_LIVE/GFX/Elements", "/GFX/InGame/Noctellage"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(NOCTELLE_SOURCE_ASSETS) + folder)) {
            if (entry.path().extension() != ".plist") continue;
            // Each file starts from an empty cache, so a body left by the previous file cannot
            // answer for this one.
            cache()->reset();
            ASSERT_TRUE(cache()->addShapesWithFile(entry.path().string())) << entry.path();
            const std::string name = entry.path().stem().string();
            // Asks for the body named like the file and, through the path, for that file's own
            // record.
            const BodyDef* def = cache()->bodyDef(name, entry.path().string());
            if (!def) continue; // a sheet of frames beside the shapes
            ++bodies;
            EXPECT_EQ(def->unsafe, "") << entry.path();
            // The note is read only when the check fails, which means the list has an entry, so
            // front() is not called on an empty list.
            EXPECT_TRUE(def->notes.empty()) << entry.path() << ": " << def->notes.front();
        }
    }
    EXPECT_GT(bodies, 40);
}

// A record made unsafe gives a body nothing at all, and a file's own record of a name wins
// over the one another file read later gave.
TEST_F(GB2ShapeCacheTest, UnsafeRecordsGiveNothingAndAFilesOwnRecordWins) {
    const std::string sim = NOCTELLE_FIXTURES "/game/sim/FromEditor/XANU_LIVE/GFX/Elements/";
    // The order matters: twin_a.plist comes second, so its "twin_b" is the one found by name
    // alone.
    ASSERT_TRUE(cache()->addShapesWithFile(sim + "twin_b.plist"));
    ASSERT_TRUE(cache()->addShapesWithFile(sim + "twin_a.plist")); // its own "twin_b", 20 times larger
    ASSERT_TRUE(cache()->addShapesWithFile(sim + "far.plist"));
    ASSERT_TRUE(cache()->addShapesWithFile(sim + "wild.plist"));
    b2World world(b2Vec2(0.f, -10.f));
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bd);
    // Refused as a whole, with no fixture added, so the same empty body can serve for the next
    // step.
    EXPECT_FALSE(cache()->addFixturesToBody(body, "far"));
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    EXPECT_NE(cache()->bodyDef("far")->unsafe, "");

    // With the path given, the file's own record is used although a later file reused the name.
    ASSERT_TRUE(cache()->addFixturesToBody(body, "twin_b", sim + "twin_b.plist"));
    const auto* own = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    // Metres times 140 gives pixels again: 10 for the file's own record, 200 for the later one.
    // The absolute value is taken because the hull decides which corner comes first.
    EXPECT_NEAR(std::fabs(own->m_vertices[0].x) * 140.f, 10.f, 0.01f);
    EXPECT_NEAR(std::fabs(polygon(cache()->bodyDef("twin_b")->fixtures.get())->m_vertices[0].x) * 140.f,
                200.f, 0.01f);

    const BodyDef* wild = cache()->bodyDef("wild");
    // Both corrections share one note, so the checks below search for parts of it. Friction and
    // density are brought into range and the fixture is kept.
    ASSERT_EQ(wild->notes.size(), 1u);
    EXPECT_NE(wild->notes[0].find("friction -1 made 0"), std::string::npos) << wild->notes[0];
    EXPECT_NE(wild->notes[0].find("density 1e+38 made 1000"), std::string::npos) << wild->notes[0];
}
