// The shipped animation sheets of the menus and the results: their canvases stay within the
// sizes that keep the screens' memory down, and every frame trimmed to its visible pixels still
// lies inside the texture and puts its pixels back inside the drawing's full box, so a sprite
// showing it has the drawing's size and place.
#include <gtest/gtest.h>

#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "tests/ui/UiTestEnv.h"

#include <cstdio>

namespace noctelle {
namespace {

class AnimationSheetsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(NOCTELLE_SOURCE_ASSETS);
    }
};

TEST_F(AnimationSheetsTest, FitTheirCanvasesAndPutEveryFrameBackInItsBox) {
    struct Sheet {
        const char* plist;
        const char* frameFormat;
        int frames;
        int maxWidth, maxHeight;
    };
    const Sheet sheets[] = {
        {"GFX/MainMenu/Noctelle1_Play_crop.plist", "Noctelle1_Play_crop.%04d.png", 36, 1686, 1328},
        {"GFX/RESULTS/Score_perdu.plist", "Score_perdu.%04d.png", 41, 2010, 1146},
        {"GFX/Levels/Level1_anim1.plist", "Level1_anim4.%04d.png", 125, 2048, 2048},
    };
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.plist);
        ASSERT_TRUE(cache.addSpriteFramesWithFile(s.plist));
        for (int k = 1; k <= s.frames; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, s.frameFormat, k);
            eng::SpriteFrame* f = cache.spriteFrameByName(name);
            ASSERT_NE(f, nullptr) << name;
            ASSERT_NE(f->texture(), nullptr) << name;
            const float tw = float(f->texture()->width()), th = float(f->texture()->height());
            if (k == 1) {
                EXPECT_LE(tw, float(s.maxWidth));
                EXPECT_LE(th, float(s.maxHeight));
            }
            const eng::Rect& r = f->rect();
            EXPECT_FALSE(f->isRotated()) << name;
            EXPECT_TRUE(r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= tw && r.maxY() <= th) << name;
            // Where the stored box is drawn inside the drawing's full size (as a sprite does).
            const eng::Size& full = f->originalSize();
            const float x = f->offset().x + (full.width - r.size.width) / 2;
            const float y = f->offset().y + (full.height - r.size.height) / 2;
            EXPECT_TRUE(x >= 0 && y >= 0 && x + r.size.width <= full.width &&
                        y + r.size.height <= full.height)
                << name << " draws at " << x << "," << y << " in " << full.width << "x" << full.height;
            EXPECT_EQ(x, float(int(x))) << name << ": a trimmed frame keeps whole pixels";
            EXPECT_EQ(y, float(int(y))) << name;
        }
    }
}

} // namespace
} // namespace noctelle
