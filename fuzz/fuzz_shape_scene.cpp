// A body-shape file on any bytes, given to the pests and crates of a small level over the sim
// fixture set: a moving pest, a fixed one and a stack of crates all take their outline from it,
// an apple is thrown through them and the level plays on for two seconds. What a bad outline,
// mass or material does to a level's world (a Box2D abort, bodies gone NaN, a level that never
// ends) shows here.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzLevelPlay.h"
#include "FuzzSupport.h"
#include "content/ContentPaths.h"

using namespace noctelle;

namespace {

const char kLevel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Level>
  <Name>shape</Name>
  <GravityY>-10</GravityY>
  <ProjectileCount>2</ProjectileCount>
  <ElemList>
    <Elem><ElemXML>owl.xml</ElemXML><Type>1</Type><PosX>88</PosX><PosY>200</PosY></Elem>
    <Elem><ElemXML>ground.xml</ElemXML><Type>0</Type><PosX>600</PosX><PosY>20</PosY></Elem>
    <Elem><ElemXML>fuzz_pest.xml</ElemXML><Type>3</Type><PosX>400</PosX><PosY>200</PosY></Elem>
    <Elem><ElemXML>fuzz_fixed.xml</ElemXML><Type>3</Type><PosX>700</PosX><PosY>300</PosY></Elem>
    <Elem><ElemXML>fuzz_crate.xml</ElemXML><Type>0</Type><PosX>550</PosX><PosY>100</PosY></Elem>
    <Elem><ElemXML>fuzz_crate.xml</ElemXML><Type>0</Type><PosX>550</PosX><PosY>100</PosY></Elem>
    <Elem><ElemXML>fuzz_crate.xml</ElemXML><Type>0</Type><PosX>550</PosX><PosY>160</PosY></Elem>
  </ElemList>
</Level>
)";

// Every element of the level takes the body "fuzz" of the fuzzed shape file.
const char kPest[] =
    "<Elem><Image>fuzz.png</Image><Type>3</Type><Fixed>0</Fixed><UseHitPoints>1</UseHitPoints></Elem>";
const char kFixed[] =
    "<Elem><Image>fuzz.png</Image><Type>3</Type><Fixed>1</Fixed><UseHitPoints>1</UseHitPoints></Elem>";
const char kCrate[] = "<Elem><Image>fuzz.png</Image><Type>0</Type><Fixed>0</Fixed></Elem>";

void put(const fuzz::FuzzWorld& world, const std::string& name, const char* text) {
    world.write(name, reinterpret_cast<const uint8_t*>(text), std::char_traits<char>::length(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("game/sim");
    static bool ready = [] {
        put(world, downloadedLevelPath("shape.xml"), kLevel);
        put(world, elementFilePath("fuzz_pest.xml"), kPest);
        put(world, elementFilePath("fuzz_fixed.xml"), kFixed);
        put(world, elementFilePath("fuzz_crate.xml"), kCrate);
        return true;
    }();
    (void)ready;
    world.write(shapeFilePath("fuzz"), data, size);

    fuzz::playLevel("shape.xml", b2Vec2(7.f, 2.f), [](GameScene& level) {
        fuzz::frames(120);
        // The world stays finite whatever the file said.
        for (b2Body* b = level.PhysicsWorld ? level.PhysicsWorld->GetBodyList() : nullptr; b;
             b = b->GetNext())
            if (!std::isfinite(b->GetPosition().x) || !std::isfinite(b->GetPosition().y)) std::abort();
    });
    fuzz::FuzzWorld::resetGame();
    return 0;
}
