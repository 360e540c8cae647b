// A body-shape file on any bytes, read into the shape cache, then every body it names given to
// a real Box2D body (dynamic, over a static floor) and simulated for a moment, as a level does
// with its elements. Box2D aborts on the shapes and masses it refuses, so this is where a bad
// outline would show.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/Plist.h"

using namespace noctelle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("");
    world.write("fuzz.plist", data, size);
    GB2ShapeCache* cache = GB2ShapeCache::sharedGB2ShapeCache();
    cache->reset();
    if (!cache->addShapesWithFile(eng::FileUtils::instance().fullPath("fuzz.plist"))) return 0;

    b2World physics(b2Vec2(0.f, -8.f));
    b2BodyDef floorDef;
    floorDef.position.Set(0.f, -2.f);
    b2Body* floor = physics.CreateBody(&floorDef);
    b2PolygonShape floorShape;
    floorShape.SetAsBox(50.f, 1.f);
    floor->CreateFixture(&floorShape, 0.f);

    eng::PlistValue root = eng::parsePlist(data, size);
    const eng::PlistValue& bodies = root["bodies"];
    float x = -20.f;
    for (const std::string& name : bodies.keysInOrder()) {
        if (!cache->hasShape(name)) continue;
        eng::Vec2 anchor = cache->anchorPointForShape(name);
        (void)anchor;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, 1.f);
        x += 2.f;
        b2Body* body = physics.CreateBody(&def);
        cache->addFixturesToBody(body, name);
        // The level parks finished elements as static sensors: the same change on a copy.
        b2Body* parked = physics.CreateBody(&def);
        cache->addFixturesToBody(parked, name);
        parked->SetType(b2_staticBody);
        parked->SetEnabled(false);
    }
    for (int i = 0; i < 10; ++i)
        physics.Step(1.f / 60.f, 8, 3);
    for (b2Body* b = physics.GetBodyList(); b; b = b->GetNext())
        if (std::isnan(b->GetPosition().x)) std::abort();
    return 0;
}
