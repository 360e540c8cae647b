// An element file on any bytes, built the way a level builds its elements: a small level over
// the sim fixture set places it as a nuisance (the win condition then depends on it), as a
// trigger's output and as a decor picture; the level goes on stage, an apple is thrown at it and
// the level plays for a second and a half. What a bad element file does to the scene shows here.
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
  <Name>element</Name>
  <ProjectileCount>2</ProjectileCount>
  <ElemList>
    <Elem><ElemXML>owl.xml</ElemXML><Type>1</Type><PosX>88</PosX><PosY>200</PosY></Elem>
    <Elem><ElemXML>fuzz.xml</ElemXML><Type>3</Type><PosX>400</PosX><PosY>200</PosY><ElemIndex>1</ElemIndex></Elem>
    <Elem><ElemXML>trigger.xml</ElemXML><Type>9</Type><PosX>600</PosX><PosY>120</PosY><Output>1</Output></Elem>
    <Elem><ElemXML>fuzz.xml</ElemXML><Type>4</Type><PosX>700</PosX><PosY>300</PosY></Elem>
    <Elem><ElemXML>ground.xml</ElemXML><Type>5</Type><PosX>500</PosX><PosY>20</PosY></Elem>
  </ElemList>
</Level>
)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("game/sim");
    static bool ready = [] {
        world.write(downloadedLevelPath("element.xml"), reinterpret_cast<const uint8_t*>(kLevel),
                    sizeof kLevel - 1);
        return true;
    }();
    (void)ready;
    world.write(elementFilePath("fuzz.xml"), data, size);

    fuzz::playLevel("element.xml", b2Vec2(9.f, 1.f), [](GameScene&) { fuzz::frames(90); });
    fuzz::FuzzWorld::resetGame();
    return 0;
}
