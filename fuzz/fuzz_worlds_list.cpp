// The worlds list on any bytes, read the way the boot does (then every world file it names,
// from a small fixture tree), followed by what the selectors ask the catalogue.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "content/WorldObject.h"
#include "content/WorldReader.h"

using namespace noctelle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("ui");
    world.write("Final_Worlds_List.xml", data, size);
    loadWorldCatalogue();
    WorldTable* table = WorldTable::sharedWorldTable();
    Singleton* state = Singleton::getInstance();
    for (int i = 0; i < table->getWorldsCount(); ++i) {
        WorldObject* w = table->getWorldAtIndex(i);
        if (!w || w->getWorldID() != i + 1) std::abort();
        state->getMedalForWorld(w->getWorldXMLName());
        state->getStarsCountForWorld(w->getWorldXMLName());
        table->getWorldWithXMLName(w->getWorldXMLName());
        w->getLevelAtIndex(w->getLevelsCount());
    }
    WorldTable::end();
    eng::AutoreleasePool::instance().drain();
    return 0;
}
