// One world file on any bytes, for a world the catalogue lists, then the world's level list
// walked as the level selector and the results walk it.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "content/WorldObject.h"
#include "content/WorldReader.h"

using namespace noctelle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("ui");
    world.write(worldFilePath("fuzz.xml"), data, size);
    WorldTable* table = WorldTable::sharedWorldTable();
    table->addWorld("fuzz.xml", 1);
    bool ok = readWorldsXML("fuzz.xml");
    WorldObject* w = table->getWorldWithXMLName("fuzz.xml");
    if (!w || (!ok && w->getLevelsCount() != 0)) std::abort();
    Singleton* state = Singleton::getInstance();
    state->getMedalForWorld("fuzz.xml");
    state->getPointsCountForWorld("fuzz.xml");
    for (int i = 0; i < w->getLevelsCount(); ++i)
        if (w->getIndexOfLevel(w->getLevelAtIndex(i)) > i) std::abort();
    WorldTable::end();
    eng::AutoreleasePool::instance().drain();
    return 0;
}
