// One element file on any bytes, read as the level scene reads it (its hit-point chain through
// the fixture element files, which may lead back to it), with every name and number the scene
// then derives from it, and the decor loader's view of the same file.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "content/ContentPaths.h"
#include "content/ElementData.h"

using namespace noctelle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzWorld world("game/level");
    world.write(elementFilePath("fuzz.xml"), data, size);
    ElementData e;
    if (readElementData("fuzz.xml", e)) {
        e.GEPlistName();
        e.imagePath();
        e.GEInitHitPoints();
        e.GEArmorPoints();
        e.GENextXMLName();
        if (std::isnan(e.TotalHitPoints)) std::abort();
        for (const AnimData& a : e.anims) {
            if (a.FramesCount < 0 || a.FramesCount > kMaxAnimationFrames) std::abort();
            if (!std::isfinite(a.delayPerFrame())) std::abort();
            a.name();
            a.sheetPath();
            for (int i = 1; i <= a.FramesCount; ++i)
                a.frameName(i);
        }
    }
    std::string image;
    readDecorImage("fuzz.xml", image);
    if (std::isnan(getTotalHitPoints("fuzz.xml"))) std::abort();
    return 0;
}
