// A level file on any bytes, taken as an editor download (its version read as the download
// check reads it) and loaded over a small fixture element set (real shapes, sheets and sounds):
// the whole level scene is built, put on stage, a shot is fired the way the aiming releases the
// apple, and the level plays on for two seconds, back key and all. What the level's loader and
// physics set-up do with a bad file shows here.
#include <cstdint>
#include <cstdlib>

#include "FuzzLevelPlay.h"
#include "FuzzSupport.h"
#include "content/ContentPaths.h"
#include "core/EditorLevelSource.h"

using namespace noctelle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("game/sim");
    world.write(downloadedLevelPath("fuzz.xml"), data, size);
    EditorLevelSource::levelVersion(downloadedLevelPath("fuzz.xml"));

    fuzz::playLevel("fuzz.xml", b2Vec2(6.f + float(size % 7), 3.f + float(size % 5)), [](GameScene&) {
        fuzz::frames(100);
        eng::Director::instance().queueBackKey();
        fuzz::frames(10);
        eng::Director::instance().queueBackKey();
        fuzz::frames(10);
    });
    fuzz::FuzzWorld::resetGame();
    return 0;
}
