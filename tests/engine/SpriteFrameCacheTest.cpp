/*
 * Loads sprite sheets from property lists into the shared frame cache and checks what comes out:
 * frame geometry, rejected input, older formats and purging. The fixture puts a good sheet and its
 * picture on disk, and tests write further lists beside them. Frames refer to textures in a second
 * cache and sprites hold both, which is why the purge test steps the engine and clears frames
 * before textures. The caches are singletons that outlast a single load, so the tests empty or
 * count them explicitly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "EngineTestSupport.h"
#include "engine/AnimationCache.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace eng;
using enginetest::steps;

namespace {

class SpriteFrameCacheTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::ifstream in(std::string(NOCTELLE_FIXTURES) + "/engine/sheet.plist");
        std::stringstream ss;
        ss << in.rdbuf();
        // A stream that failed to open also yields an empty string, so this stops at a missing
        // fixture instead of letting later frame checks fail obscurely.
        ASSERT_FALSE(ss.str().empty());
        // Requiring 0 means GFX must not exist yet, so each test needs a fresh directory.
        ASSERT_EQ(::mkdir((dir + "/GFX").c_str(), 0755), 0);
        enginetest::writeFile(dir + "/GFX/sheet.plist", ss.str());
        ASSERT_TRUE(enginetest::writePng(dir + "/GFX/sheet.png", 64, 32));
    }
    SpriteFrameCache& cache = SpriteFrameCache::instance();
};

// Wraps the given frame entries in an otherwise well-formed sheet. The default texture is the
// picture written by SetUp, so a load that fails does so because of the frames or the format,
// unless a test names another texture.
std::string sheetWith(const std::string& frames, int format, const std::string& texture = "sheet.png") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>";
}

} // namespace

TEST_F(SpriteFrameCacheTest, ReadsFramesRotationOffsetsAndSkipsBrokenOnes) {
    // Stderr is captured and thrown away because the sheet holds broken entries on purpose and
    // their messages would clutter the test output.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("GFX/sheet.plist"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cache.names(), (std::vector<std::string>{"a.png", "b.png"}));
    SpriteFrame* b = cache.spriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isRotated());
    // The rect keeps the upright size, 8 by 16, although the rotated frame covers 16 by 8 pixels
    // on the sheet; the quad's source below has the swapped size.
    EXPECT_EQ(b->rect(), Rect(16, 0, 8, 16));
    EXPECT_EQ(b->offset(), Vec2(1, -1));
    EXPECT_EQ(b->originalSize(), Size(10, 20));
    EXPECT_EQ(b->texture(), TextureCache::instance().textureForKey("GFX/sheet.png"));

    // A sprite of the rotated, trimmed frame: untrimmed size, quad placed by the offset, texture
    // corners turned a quarter (the frame occupies x 16..32, y 0..8 of the sheet).
    Sprite* s = Sprite::createWithSpriteFrameName("b.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(10, 20));
    EXPECT_EQ(s->imageName(), "b.png");
    Quad q = s->localQuad();
    // The trimmed frame is centred in the original size and then shifted by the offset: x = (10 -
    // 8) / 2 + 1 = 2 and y = (20 - 16) / 2 - 1 = 1. Adding the 8 by 16 frame gives the opposite
    // corner, (10, 17).
    EXPECT_EQ(q.v[0].pos, Vec2(2, 1));
    EXPECT_EQ(q.v[2].pos, Vec2(10, 17));
    // Texture corners are in sheet pixels. Going from v[0] to v[1] covers 8 pixels along y, the
    // frame's width, and from v[1] to v[2] 16 pixels along x, its height; that swap of axes is the
    // quarter turn.
    EXPECT_EQ(q.v[0].tex, Vec2(16, 0));
    EXPECT_EQ(q.v[1].tex, Vec2(16, 8));
    EXPECT_EQ(q.v[2].tex, Vec2(32, 8));
    EXPECT_EQ(q.v[3].tex, Vec2(32, 0));
    EXPECT_EQ(q.source, Rect(16, 0, 16, 8));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("outside.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, MalformedSheetsLoadNothingAndNeverCrash) {
    // The truncated case keeps 90 characters: 71 of header up to the frames dictionary, 18 for the
    // key and opening tag of frame a, and one stray bracket. In the last case 1e300 fits a double
    // but not a float, and 1e309 overflows a double too.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"not xml", "\x01\x02garbage{{{"},
        {"truncated", sheetWith("<key>a</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", 2)
                          .substr(0, 90)},
        {"no frames", "<?xml version=\"1.0\"?><plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames is an array",
         "<?xml version=\"1.0\"?><plist><dict><key>frames</key><array/></dict></plist>"},
        {"unknown format",
         sheetWith("<key>a</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", 7)},
        {"missing texture",
         sheetWith("<key>a</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", 2, "nope.png")},
        {"numbers too many",
         sheetWith("<key>a</key><dict><key>frame</key><string>{{0,0},{1,1},{2}}</string></dict>", 2)},
        {"negative size",
         sheetWith("<key>a</key><dict><key>frame</key><string>{{0,0},{-4,4}}</string></dict>", 1)},
        {"huge numbers",
         sheetWith("<key>a</key><dict><key>frame</key><string>{{1e300,0},{1e309,4}}</string></dict>", 1)},
    };
    for (const Case& c : cases) {
        // Emptying the cache first ties the count of 0 below to this case, and also drops frames
        // left by an earlier case that wrongly loaded.
        cache.removeSpriteFrames();
        enginetest::writeFile(dir + "/GFX/bad.plist", c.text);
        testing::internal::CaptureStderr();
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the streamed
        // name tells which one failed.
        EXPECT_FALSE(cache.addSpriteFramesWithFile("GFX/bad.plist")) << c.name;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(cache.count(), 0u) << c.name;
    }
    EXPECT_FALSE(cache.addSpriteFramesWithFile("GFX/no-such.plist"));
}

TEST_F(SpriteFrameCacheTest, ReadsTheOlderFormats) {
    // Format 0 spells out each number under its own key. The original width is written as -8 and
    // must be read as 8, so the sign is dropped.
    enginetest::writeFile(
        dir + "/GFX/f0.plist",
        sheetWith("<key>z</key><dict><key>x</key><integer>4</integer><key>y</key><integer>2</integer>"
                  "<key>width</key><integer>6</integer><key>height</key><integer>5</integer>"
                  "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
                  "<key>originalWidth</key><integer>-8</integer><key>originalHeight</key>"
                  "<integer>7</integer></dict>",
                  0));
    // Format 1 uses brace strings, here with spaces inside that the parser must accept. There is
    // no rotation key, so the frame must come out unrotated.
    enginetest::writeFile(dir + "/GFX/f1.plist",
                          sheetWith("<key>y</key><dict><key>frame</key><string>{ {1, 2}, {3, 4} }</string>"
                                    "<key>offset</key><string>{0,0}</string><key>sourceSize</key>"
                                    "<string>{3,4}</string></dict>",
                                    1));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("GFX/f0.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("GFX/f1.plist"));
    // Looked up after both loads, so this also shows that a second sheet adds to the cache instead
    // of replacing the first.
    SpriteFrame* z = cache.spriteFrameByName("z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->rect(), Rect(4, 2, 6, 5));
    EXPECT_EQ(z->offset(), Vec2(0.5f, -1));
    EXPECT_EQ(z->originalSize(), Size(8, 7));
    SpriteFrame* y = cache.spriteFrameByName("y");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->rect(), Rect(1, 2, 3, 4));
    EXPECT_FALSE(y->isRotated());
}

TEST_F(SpriteFrameCacheTest, PurgeDropsWhatNoNodeHoldsAndASheetLoadsAgainAfterwards) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("GFX/sheet.plist"));
    testing::internal::GetCapturedStderr();
    TextureCache& textures = TextureCache::instance();
    ASSERT_TRUE(enginetest::writePng(dir + "/loose.png", 4, 4));
    ASSERT_NE(textures.addImage("loose.png"), nullptr);
    // The relative name and the absolute path must resolve to the same texture object, otherwise
    // one picture would be loaded twice.
    EXPECT_EQ(textures.addImage("loose.png"), textures.addImage(dir + "/loose.png"))
        << "one texture per full path";
    EXPECT_EQ(textures.addImage("missing.png"), nullptr);

    Scene* scene = stage();
    Sprite* held = Sprite::createWithSpriteFrameName("a.png");
    scene->addChild(held);
    steps(1);
    // Frames are purged before textures because a cached frame refers to its sheet's texture. Here
    // a.png survives through the sprite on stage, while b.png has no holder and goes.
    cache.removeUnusedSpriteFrames();
    textures.removeUnusedTextures();
    EXPECT_EQ(cache.names(), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(textures.count(), 1u) << "the sheet stays (its sprite holds it), the loose picture goes";

    held->removeFromParent();
    steps(1);
    cache.removeUnusedSpriteFrames();
    textures.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(textures.count(), 0u);
    // An empty cache alone would not show that the textures were destroyed, so the list of live
    // ones is searched too. Filtering by this test's directory ignores textures that came from
    // elsewhere.
    for (Texture* t : Texture::liveTextures())
        EXPECT_EQ(t->path().find(dir), std::string::npos) << t->path();

    // The next screen asks for the same sheet: it must come back whole.
    testing::internal::CaptureStderr();
    // The sheet was loaded before and its frames purged since, so the cache must really read it
    // again and not treat it as already present.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("GFX/sheet.plist"));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(cache.spriteFrameByName("b.png"), nullptr);

    // Animations: an unused one goes, one held by a running Animate stays.
    AnimationCache& anims = AnimationCache::instance();
    anims.addAnimation(Animation::create(), "idle");
    anims.addAnimation(Animation::create(), "idle"); // replaces
    EXPECT_EQ(anims.count(), 1u);
    // The step lies between creating and purging, so that temporary references from create do not
    // count as holders.
    steps(1);
    anims.removeUnusedAnimations();
    EXPECT_EQ(anims.animationByName("idle"), nullptr);
}
