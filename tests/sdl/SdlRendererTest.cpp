/*
 * Builds small scenes, draws them without a window, and compares single pixels with the colours
 * expected there. The scene comes from the fixture. An OffscreenFrame draws it where the picture
 * matters. Where the copies of textures matter, an SdlRenderer draws a queue into a software
 * SDL_Renderer over a plain surface, and the tests read its counters and the handles kept on the
 * textures. Those tests put the SdlRenderer in an inner block, so it ends before the SDL renderer
 * it draws with, and the surface is freed last. A test that hands it to the Director takes it back
 * before that block closes.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Ptr.h"
#include "engine/RenderQueue.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "tests/sdl/SdlTestScene.h"

using eng::Color4B;
using eng::OffscreenFrame;
using sdltest::designPixel;

namespace {

// Opaque, so a quad in one of these colours hides what is below it and can be checked by value.
constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255},
    kWhite{255, 255, 255, 255};
// What a probe expects where no node was drawn, beside a sprite or in a border.
constexpr Color4B kBlack{0, 0, 0, 255};

// Alpha is not compared. The tolerance is inclusive and applies to each channel on its own: an
// expected 128 accepts 124 to 132, which leaves room for rounding in blends and scaled pictures.
bool near(const Color4B& a, const Color4B& b, int tol = 4) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Used in failure messages; alpha is left out, as near() does not look at it.
std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A point in design units, origin bottom-left with y going up, and the colour the frame must show
// there.
struct Probe {
    float x, y;
    Color4B expected;
};

// One row of the drawing table: the scene is emptied, build fills it, one frame is drawn, and the
// probes are read from that frame.
struct DrawCase {
    const char* name;
    std::function<void(eng::Node* root)> build;
    std::vector<Probe> probes;
};

// The position is the sprite's centre unless the caller moves the anchor: a 40 x 40 picture at
// (568, 320) covers 548 to 588 across and 300 to 340 up. The sprite is returned after it joined
// the root, so a case can chain one more setter onto the call.
eng::Sprite* addSprite(eng::Node* root, eng::Texture* t, float x, float y) {
    eng::Sprite* s = eng::Sprite::createWithTexture(t);
    s->setPosition(x, y);
    root->addChild(s);
    return s;
}

// Adds nothing to the fixture but a suite name; the tests build under its `scene`.
class SdlRendererDraw : public sdltest::SceneTest {};

// A scratch folder of blue 16 x 16 picture files, removed with the object.
class PictureFiles {
  public:
    // mkdtemp writes the final name over the X's, so it needs a writable array and not a literal.
    // On failure dir_ stays empty, which add() and the destructor check.
    PictureFiles() {
        char dir[] = "/tmp/noctelle-pictures-XXXXXX";
        if (mkdtemp(dir)) dir_ = dir;
    }
    // Without a folder there is nothing to remove, and the shell command is not run with an empty
    // path.
    ~PictureFiles() {
        if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // A copy would remove the same folder a second time, and while the other object still needs
    // its files.
    PictureFiles(const PictureFiles&) = delete;
    PictureFiles& operator=(const PictureFiles&) = delete;
    // The path of a new PNG file `name` in the folder; empty when it could not be written.
    std::string add(const std::string& name) {
        if (dir_.empty()) return "";
        const std::string path = dir_ + "/" + name;
        // Held by a Ptr so the surface stays valid while it is being written.
        eng::Ptr<eng::Texture> made = sdltest::solidTexture(16, 16, kBlue);
        // IMG_SavePNG returns 0 on success.
        return IMG_SavePNG(made->surface(), path.c_str()) == 0 ? path : "";
    }

  private:
    // Path of the folder without a trailing slash; empty when it could not be made.
    std::string dir_;
};

// Probes sit where a wrong transform would show a different colour, not just in the middle of the
// picture. The first row's 60 x 20 bar covers x 170 to 230 unturned; after the quarter turn it
// covers x 190 to 210 and y 290 to 350, so (225, 320) must turn black and (200, 345) red.
TEST_F(SdlRendererDraw, ShowsEveryNodeTransformAndLook) {
    const DrawCase cases[] = {
        {"rotated a quarter turn clockwise stands upright",
         [](eng::Node* r) { addSprite(r, sdltest::solidTexture(60, 20, kRed), 200, 320)->setRotation(90); },
         {{200, 345, kRed}, {200, 295, kRed}, {225, 320, kBlack}, {175, 320, kBlack}}},
        {"rotation turns clockwise: the left half goes up",
         [](eng::Node* r) {
             // Red is the left half. Clockwise it moves to the top, so red is read 20 above the
             // centre and blue 20 below; a counter-clockwise turn would swap them.
             addSprite(r, sdltest::twoColourTexture(60, 20, kRed, kBlue), 200, 320)->setRotation(90);
         },
         {{200, 340, kRed}, {200, 300, kBlue}}},
        {"anchor (0,0) puts the bottom-left corner on the position",
         [](eng::Node* r) {
             // The square now covers 400 to 440 across and 100 to 140 up. Were the anchor still at
             // the centre, it would cover 380 to 420 and 80 to 120, and the two black probes would
             // be green.
             addSprite(r, sdltest::solidTexture(40, 40, kGreen), 400, 100)->setAnchorPoint(eng::Vec2(0, 0));
         },
         {{405, 105, kGreen}, {435, 135, kGreen}, {395, 95, kBlack}, {385, 85, kBlack}}},
        {"tint multiplies the texels",
         [](eng::Node* r) {
             // White texels times the tint give the tint itself: 255 * 255 / 255 red, and 0 for
             // green and blue.
             addSprite(r, sdltest::solidTexture(40, 40, kWhite), 568, 320)->setColor(eng::Color3B(255, 0, 0));
         },
         {{568, 320, kRed}}},
        {"opacity blends over what is below",
         [](eng::Node* r) { addSprite(r, sdltest::solidTexture(40, 40, kWhite), 568, 320)->setOpacity(128); },
         {{568, 320, Color4B{128, 128, 128, 255}}}},
        {"flipX mirrors the picture",
         [](eng::Node* r) {
             // Ten units left of the centre is the middle of the left half, which was red before
             // the flip.
             addSprite(r, sdltest::twoColourTexture(40, 20, kRed, kBlue), 568, 320)->setFlipX(true);
         },
         {{558, 320, kBlue}, {578, 320, kRed}}},
        {"negative x scale mirrors too",
         [](eng::Node* r) {
             // Expects the same two probes as flipX. The sprite stays where it is because it is
             // mirrored about its centre.
             addSprite(r, sdltest::twoColourTexture(40, 20, kRed, kBlue), 568, 320)->setScaleX(-1);
         },
         {{558, 320, kBlue}, {578, 320, kRed}}},
        {"unflipped reads left to right",
         [](eng::Node* r) { addSprite(r, sdltest::twoColourTexture(40, 20, kRed, kBlue), 568, 320); },
         {{558, 320, kRed}, {578, 320, kBlue}}},
        {"parent position and scale carry to the child",
         [](eng::Node* r) {
             // The child's centre lands on 100 + 2 * 10 = 120 and its size doubles to 20, so it
             // covers 110 to 130. Had only the position been scaled, it would cover 115 to 125 and
             // the probes at 111 and 129 would miss it.
             eng::Node* parent = eng::Node::create();
             parent->setPosition(100, 100);
             parent->setScale(2);
             r->addChild(parent);
             addSprite(parent, sdltest::solidTexture(10, 10, kGreen), 10, 10);
         },
         {{120, 120, kGreen},
          {111, 111, kGreen},
          {129, 129, kGreen},
          {106, 106, kBlack},
          {134, 134, kBlack}}},
        {"additive quads add their colour",
         [](eng::Node* r) {
             addSprite(r, sdltest::solidTexture(40, 40, kRed), 568, 320);
             // Red plus green is (255, 255, 0). With the normal blend the opaque green square
             // would simply replace the red one.
             addSprite(r, sdltest::solidTexture(40, 40, kGreen), 568, 320)
                 ->setBlendMode(eng::BlendMode::Additive);
         },
         {{568, 320, Color4B{255, 255, 0, 255}}}},
        {"later children draw over earlier ones, higher z over lower",
         [](eng::Node* r) {
             // Blue is added first but with the higher z, so drawing in the order of adding would
             // leave red on top and fail the probe.
             r->addChild(eng::Sprite::createWithTexture(sdltest::solidTexture(40, 40, kBlue)), 5);
             r->addChild(eng::Sprite::createWithTexture(sdltest::solidTexture(40, 40, kRed)), 1);
             for (eng::Node* c : r->getChildren())
                 c->setPosition(568, 320);
         },
         {{568, 320, kBlue}}},
        {"a colour layer is a plain quad",
         [](eng::Node* r) {
             // Unlike the sprites, the layer starts at its bottom-left corner: with no position
             // set it covers 0 to 100 across and 0 to 50 up.
             r->addChild(eng::LayerColor::create(Color4B{0, 0, 255, 255}, 100, 50));
         },
         {{50, 25, kBlue}, {99, 49, kBlue}, {105, 25, kBlack}, {50, 55, kBlack}}},
        {"a full-screen picture fills the frame",
         [](eng::Node* r) { addSprite(r, sdltest::twoColourTexture(1136, 640, kRed, kBlue), 568, 320); },
         {{2, 2, kRed}, {2, 637, kRed}, {1133, 2, kBlue}, {1133, 637, kBlue}}},
        {"a big picture turned and mirrored keeps its halves",
         [](eng::Node* r) {
             // The picture is larger than the frame, so its corners lie outside. The probes are
             // 268 units left and right of the centre; turned back by 30 degrees that is still
             // about 232 units into each half. flipY swaps top and bottom and leaves the halves on
             // their sides.
             eng::Sprite* s = addSprite(r, sdltest::twoColourTexture(1200, 1200, kRed, kBlue), 568, 320);
             s->setRotation(30);
             s->setFlipY(true);
         },
         {{300, 320, kRed}, {836, 320, kBlue}}},
        {"an invisible node draws nothing",
         [](eng::Node* r) {
             addSprite(r, sdltest::solidTexture(40, 40, kWhite), 568, 320)->setVisible(false);
         },
         {{568, 320, kBlack}}},
    };
    // One frame serves the whole table, so a case also shows that nothing of the previous picture
    // is left in it.
    OffscreenFrame frame;
    ASSERT_TRUE(frame.ok());
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Nodes of the previous case would otherwise be drawn under or over this one.
        scene->removeAllChildren();
        c.build(scene);
        frame.renderRunningScene();
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(designPixel(frame, p.x, p.y), p.expected))
                << "at (" << p.x << "," << p.y << "): " << str(designPixel(frame, p.x, p.y)) << " expected "
                << str(p.expected);
    }
}

// Counts bright pixels instead of comparing shapes, so the test does not depend on how the glyphs
// look, just on where they land.
TEST_F(SdlRendererDraw, LabelShowsWhiteTextInsideItsBoxOnly) {
    eng::Label* label =
        eng::Label::create("Noctelle", std::string(NOCTELLE_SOURCE_ASSETS) + "/BradBunR.ttf", 48);
    // The pixel counts below mean something only with a loaded font, so the test stops here
    // without one.
    ASSERT_TRUE(label->hasFont());
    label->setPosition(568, 320);
    scene->addChild(label);
    OffscreenFrame frame;
    frame.renderRunningScene();
    eng::Rect box = label->boundingBox();
    int inside = 0, outside = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            Color4B c = frame.pixel(x, y);
            // Skips the black background and the dimmer pixels at glyph edges; what is left counts
            // as text.
            if (c.r < 200 || c.g < 200 || c.b < 200) continue;
            // The centre of the pixel in design units, with y turned over: row 0 of a 640-pixel
            // frame becomes 639.5. This holds because the frame has the size of the design area,
            // so there is neither scale nor border to undo.
            eng::Vec2 d(float(x) + 0.5f, float(frame.height() - y) - 0.5f);
            (box.containsPoint(d) ? inside : outside)++;
        }
    // Without a lower bound, a label that drew nothing would pass the check for the outside.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);

    // The same label is tinted after it was drawn once, so the second frame must pick up the new
    // colour.
    label->setColor(eng::Color3B(0, 255, 0));
    frame.renderRunningScene();
    int red = 0;
    // Rows run down while the box runs up, so its top edge gives the first row: a maxY of 350
    // starts at row 290.
    for (int y = int(640 - box.maxY()); y < int(640 - box.minY()); ++y)
        for (int x = int(box.minX()); x < int(box.maxX()); ++x)
            if (frame.pixel(x, y).r > 40) ++red;
    EXPECT_EQ(red, 0) << "a green tint leaves no red in the text";
}

// A window size and the borders it must get. For 1236 x 640 the scale is min(1236 / 1136, 1) = 1,
// which leaves (1236 - 1136) / 2 = 50 on each side. For 568 x 400 the scale is 0.5, the picture is
// 320 high, and (400 - 320) / 2 = 40 remain above and below.
struct FitCase {
    int w, h;
    int borderX, borderY; // black border on each side, in pixels
};

// One scene is drawn at several window sizes. White covers the whole design area, so a black pixel
// can only be border.
TEST_F(SdlRendererDraw, FitsShowAllWithBlackBordersAndClipsOffDesignNodes) {
    const FitCase cases[] = {
        {1136, 640, 0, 0},   // the design size
        {1236, 640, 50, 0},  // wider: borders left and right
        {1136, 840, 0, 100}, // taller: borders top and bottom
        {568, 400, 0, 40},   // half scale, taller
        {2272, 1280, 0, 0},  // double scale
    };
    eng::LayerColor* white = eng::LayerColor::create(kWhite, 1136, 640);
    scene->addChild(white);
    // Hangs off the left edge of the design area: only its right part may show.
    scene->addChild(eng::LayerColor::create(kRed, 60, 640));
    // The strip runs from -40 to 20 in design units, so 20 units of it are inside. It was just
    // added, hence the last child.
    scene->getChildren().back()->setPosition(-40, 0);
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        OffscreenFrame frame(c.w, c.h);
        frame.renderRunningScene();
        // The smaller ratio lets the whole design area fit; the larger one would cut a side off.
        float s = std::min(c.w / 1136.f, c.h / 640.f);
        // First and last pixel of the picture, both included: a width of 1236 with borders of 50
        // gives 50 and 1185.
        int x0 = c.borderX, y0 = c.borderY, x1 = c.w - c.borderX - 1, y1 = c.h - c.borderY - 1;
        // Without a border x0 - 1 would be -1, outside the frame.
        if (c.borderX) {
            // The last border column also catches missing clipping: in the 1236-pixel window the
            // strip would otherwise reach from 10 to 70 and colour column 49 red.
            EXPECT_TRUE(near(frame.pixel(x0 - 1, c.h / 2), kBlack));
            EXPECT_TRUE(near(frame.pixel(0, c.h / 2), kBlack));
            EXPECT_TRUE(near(frame.pixel(x1 + 1, c.h / 2), kBlack));
        }
        if (c.borderY) {
            EXPECT_TRUE(near(frame.pixel(c.w / 2, y0 - 1), kBlack));
            EXPECT_TRUE(near(frame.pixel(c.w / 2, y1 + 1), kBlack));
        }
        // Both corners are on the right because the red strip covers the left ones.
        EXPECT_TRUE(near(frame.pixel(x1, y1), kWhite)) << str(frame.pixel(x1, y1));
        EXPECT_TRUE(near(frame.pixel(x1, y0), kWhite));
        // The strip ends 20 design units in, so 25 is past it and 10 is on it. At half scale that
        // is pixel 12 and pixel 5, with the edge at 10.
        EXPECT_TRUE(near(frame.pixel(x0 + int(25 * s), (y0 + y1) / 2), kWhite)) << "right of the red strip";
        EXPECT_TRUE(near(frame.pixel(x0 + int(10 * s), (y0 + y1) / 2), kRed))
            << "the red strip's visible part";
    }
}

// A texture keeps a handle to its copy for the renderer that made it. Sprites that share a texture
// share that copy, and the handles must be gone once the renderer is.
TEST_F(SdlRendererDraw, MakesOneGpuTexturePerEngineTextureAndOutlivesNone) {
    eng::Texture* shared = sdltest::solidTexture(8, 8, kRed);
    addSprite(scene, shared, 100, 100);
    addSprite(scene, shared, 200, 100);
    // The software renderer writes straight into this surface, so the surface has to outlive it.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sw, nullptr);
    {
        eng::SdlRenderer r(sw, false);
        eng::RenderQueue q;
        eng::Director::instance().buildRenderQueue(q);
        r.draw(q);
        // Two sprites and two draws of the same queue, yet one copy.
        r.draw(q);
        EXPECT_EQ(r.texturesMade(), 1);
        addSprite(scene, sdltest::solidTexture(8, 8, kBlue), 300, 100);
        // The queue is built again because the new sprite is not in the old one.
        eng::Director::instance().buildRenderQueue(q);
        r.draw(q);
        EXPECT_EQ(r.texturesMade(), 2);
        // Making the second copy must not cost the first picture its own.
        EXPECT_NE(shared->backendHandle(&r), nullptr);
    }
    // The renderer is gone: no texture may keep a handle that would be destroyed later.
    for (eng::Texture* t : eng::Texture::liveTextures())
        EXPECT_EQ(t->backendHandle(nullptr), nullptr);
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(target);
    scene->removeAllChildren();
}

TEST_F(SdlRendererDraw, AGpuCopyLetsThePictureInMemoryGoAndAScreenshotStillShowsIt) {
    // A picture from a file: once a renderer that keeps its own copy has it, the engine's copy
    // goes, and a later screenshot (the software renderer) decodes it again and shows it. A
    // label's text goes too and is drawn again, pixel for pixel; made pictures have neither a
    // file nor a way to be made again: they keep their pixels.
    PictureFiles files;
    const std::string png = files.add("blue.png");
    ASSERT_FALSE(png.empty());
    eng::Texture* fromFile = eng::Texture::createFromFile(png);
    ASSERT_NE(fromFile, nullptr);
    eng::Texture* made = sdltest::solidTexture(16, 16, kGreen);
    // Scaled up to 64 x 64, so the probe at the centre is far from the edges.
    addSprite(scene, fromFile, 300, 300)->setScale(4);
    addSprite(scene, made, 600, 300)->setScale(4);
    eng::Label* label = eng::Label::create(
        "Noctelle\nla nuit", std::string(NOCTELLE_SOURCE_ASSETS) + "/BradBunR.ttf", 40, eng::Size(300, 120),
        eng::TextAlignment::Right, eng::VerticalTextAlignment::Bottom);
    ASSERT_TRUE(label->hasFont());
    label->setPosition(800, 500);
    scene->addChild(label);
    eng::Texture* text = label->getTexture();
    ASSERT_NE(text, nullptr);
    const SDL_Surface* drawn = text->surface();
    // Copied out before the draw, since the surface goes when the pixels are released. The size is
    // pitch times height, so padding at the ends of rows is compared as well.
    const std::vector<unsigned char> textPixels(static_cast<const unsigned char*>(drawn->pixels),
                                                static_cast<const unsigned char*>(drawn->pixels) +
                                                    size_t(drawn->pitch) * size_t(drawn->h));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* other = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(other, nullptr);
    {
        eng::SdlRenderer gpu(other, false);
        EXPECT_FALSE(gpu.releasesPixels()) << "the software renderer draws from memory";
        // Must be set before the draw, as the pixels are let go once their copy is made.
        gpu.setReleasesPixels(true); // as a GPU renderer does
        eng::RenderQueue q;
        eng::Director::instance().buildRenderQueue(q);
        gpu.draw(q);
        EXPECT_FALSE(fromFile->hasPixels());
        EXPECT_FALSE(text->hasPixels());
        EXPECT_TRUE(made->hasPixels());
        // The size must stay known without the pixels.
        EXPECT_EQ(fromFile->width(), 16);

        // A second renderer with no copies of its own, drawing the same queue, so it has to ask
        // the textures for their pixels again.
        OffscreenFrame shot;
        shot.render(q);
        EXPECT_TRUE(near(designPixel(shot, 300, 300), kBlue)) << str(designPixel(shot, 300, 300));
        EXPECT_TRUE(near(designPixel(shot, 600, 300), kGreen)) << str(designPixel(shot, 600, 300));
        EXPECT_TRUE(fromFile->hasPixels()) << "decoded again for the screenshot, which keeps it";
        // Stops on failure because the next lines read the surface.
        ASSERT_TRUE(text->hasPixels()) << "drawn again for the screenshot";
        const SDL_Surface* again = text->surface();
        // Equal sizes first: the comparison below reads as many bytes from the new surface as were
        // saved from the old one.
        ASSERT_EQ(size_t(again->pitch) * size_t(again->h), textPixels.size());
        EXPECT_TRUE(std::equal(textPixels.begin(), textPixels.end(),
                               static_cast<const unsigned char*>(again->pixels)))
            << "the text drawn again is the same picture";
    }
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(target);
    scene->removeAllChildren();
}

TEST_F(SdlRendererDraw, AfterTheDeviceLostItsCopiesEveryPictureIsCopiedAgainAndLooksTheSame) {
    // A phone's graphics context may go while the game is away: the renderer lets go of every
    // copy, and the next frame copies each picture again, a released one from its file, a
    // label's text drawn again, a made picture from the pixels it kept, and shows the same frame.
    PictureFiles files;
    const std::string png = files.add("blue.png");
    ASSERT_FALSE(png.empty());
    eng::Texture* fromFile = eng::Texture::createFromFile(png);
    ASSERT_NE(fromFile, nullptr);
    addSprite(scene, fromFile, 300, 300)->setScale(4);
    addSprite(scene, sdltest::solidTexture(16, 16, kGreen), 600, 300)->setScale(4);
    eng::Label* label =
        eng::Label::create("Noctelle", std::string(NOCTELLE_SOURCE_ASSETS) + "/BradBunR.ttf", 40);
    ASSERT_TRUE(label->hasFont());
    label->setPosition(800, 500);
    scene->addChild(label);

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* device = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(device, nullptr);
    // A byte copy of the target as it is at the moment of the call, so two frames can be compared
    // after the surface was drawn over.
    auto frame = [&] {
        return std::vector<unsigned char>(static_cast<const unsigned char*>(target->pixels),
                                          static_cast<const unsigned char*>(target->pixels) +
                                              size_t(target->pitch) * size_t(target->h));
    };
    {
        eng::SdlRenderer gpu(device, false);
        gpu.setReleasesPixels(true); // as a GPU renderer does
        eng::RenderQueue q;
        eng::Director::instance().buildRenderQueue(q);
        gpu.draw(q);
        // The file picture, the made picture and the label's text.
        ASSERT_EQ(gpu.texturesMade(), 3);
        // Makes sure that the second draw has to decode the file again.
        ASSERT_FALSE(fromFile->hasPixels());
        const std::vector<unsigned char> before = frame();

        gpu.forgetCopies();
        // texturesHeld falls to 0 while texturesMade keeps counting, which is why the next draw
        // brings it to 6 and not back to 3.
        EXPECT_EQ(gpu.texturesHeld(), 0);
        // Wipes the first frame, so matching bytes can only come from the second draw.
        SDL_FillRect(target, nullptr, 0);
        gpu.draw(q);
        EXPECT_EQ(gpu.texturesMade(), 6) << "every picture copied again";
        EXPECT_EQ(gpu.texturesHeld(), 3);
        EXPECT_TRUE(frame() == before) << "the frame after the loss is the frame before it";
    }
    SDL_DestroyRenderer(device);
    SDL_FreeSurface(target);
    scene->removeAllChildren();
}

TEST_F(SdlRendererDraw, AChangeOfScreenLetsGoTheCopiesOfPicturesOnlyTheCacheHolds) {
    // The boot hands over to its first screen without the loading scene's purge: the copies of
    // the pictures the last screen showed must not stay on the GPU. What a node still holds, on
    // stage or not, keeps its copy, and so does a picture put away within the same screen (an
    // effect shown again and again).
    PictureFiles files;
    const std::string splash = files.add("splash.png"), kept = files.add("kept.png"),
                      effect = files.add("effect.png");
    for (const std::string& f : {splash, kept, effect})
        ASSERT_FALSE(f.empty());
    eng::TextureCache& cache = eng::TextureCache::instance();
    eng::Texture* splashPicture = cache.addImage(splash);
    eng::Texture* keptPicture = cache.addImage(kept);
    eng::Texture* effectPicture = cache.addImage(effect);
    ASSERT_TRUE(splashPicture && keptPicture && effectPicture);
    addSprite(scene, splashPicture, 300, 300);
    // The Ptr keeps this sprite, and with it the picture, after its scene has left the stage.
    eng::Ptr<eng::Sprite> held = addSprite(scene, keptPicture, 500, 300);
    eng::Sprite* shown = addSprite(scene, effectPicture, 700, 300);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sw, nullptr);
    {
        eng::SdlRenderer r(sw, false);
        r.setReleasesPixels(true); // as a GPU renderer does
        eng::Director& d = eng::Director::instance();
        // From here each step draws through r, so the Director must be given nullptr before r
        // ends.
        d.setRenderer(&r);
        d.step(1.f / 60.f);
        EXPECT_EQ(r.texturesHeld(), 3);
        scene->removeChild(shown, true); // an effect put away: the same screen may show it again
        d.step(1.f / 60.f);
        // Just the cache holds the picture now, but no change of screen happened, so the copy
        // stays.
        EXPECT_NE(effectPicture->backendHandle(&r), nullptr);

        eng::Scene* next = eng::Scene::create();
        d.replaceScene(next);
        // The scene is swapped at this step. Three copies were held; the splash and the effect
        // lose theirs, and the one held by the sprite off stage remains.
        d.step(1.f / 60.f);
        EXPECT_EQ(splashPicture->backendHandle(&r), nullptr);
        EXPECT_EQ(effectPicture->backendHandle(&r), nullptr);
        EXPECT_NE(keptPicture->backendHandle(&r), nullptr) << "a node off stage still holds it";
        EXPECT_EQ(r.texturesHeld(), 1);
        EXPECT_EQ(cache.textureForKey(splash), splashPicture) << "the cache's entry stays";

        // Shown again: decoded from its file and uploaded once more.
        addSprite(next, splashPicture, 568, 320)->setScale(4);
        d.step(1.f / 60.f);
        EXPECT_NE(splashPicture->backendHandle(&r), nullptr);
        // Three copies from the first screen plus the splash picture's second one.
        EXPECT_EQ(r.texturesMade(), 4);
        OffscreenFrame shot;
        eng::RenderQueue q;
        d.buildRenderQueue(q);
        shot.render(q);
        EXPECT_TRUE(near(designPixel(shot, 568, 320), kBlue)) << str(designPixel(shot, 568, 320));
        // The Director would otherwise keep a pointer to a renderer that ends with this block.
        d.setRenderer(nullptr);
    }
    held = nullptr;
    // The cache is one shared instance, so entries left here would reach later tests while their
    // files are gone.
    cache.removeAllTextures();
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(target);
}

TEST_F(SdlRendererDraw, TheFrameThatBuildsTheNextScreenMakesItsCopiesAndItsFirstFrameOnlyDraws) {
    // A screen built in a frame (the loading scene's last) waits for the next step to come on
    // stage: that frame makes the copies of the pictures the screen shows at once (a label's text
    // too), none of a picture it shows later (a button that slides in) or of one on no node, and
    // first lets go of the copies of what only the screen that leaves showed.
    PictureFiles files;
    const std::string shown = files.add("shown.png"), unheld = files.add("unheld.png");
    for (const std::string& f : {shown, unheld})
        ASSERT_FALSE(f.empty());
    eng::TextureCache& cache = eng::TextureCache::instance();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sw, nullptr);
    {
        eng::SdlRenderer r(sw, false);
        eng::Director& d = eng::Director::instance();
        d.setRenderer(&r);
        // Held by a Ptr so the test can still ask the texture for its handle once the sprites that
        // showed it no longer matter.
        eng::Ptr<eng::Texture> leaving = sdltest::solidTexture(8, 8, kRed);
        eng::Ptr<eng::Texture> both = sdltest::solidTexture(8, 8, kWhite);
        addSprite(scene, leaving, 100, 100);
        addSprite(scene, both, 200, 100);
        d.step(1.f / 60.f);
        ASSERT_EQ(r.texturesMade(), 2);

        eng::Scene* next = eng::Scene::create();
        eng::Texture* picture = cache.addImage(shown);
        ASSERT_NE(cache.addImage(unheld), nullptr);
        addSprite(next, picture, 300, 300);
        // On both screens, so its copy must neither be dropped nor made a second time.
        addSprite(next, both, 400, 300);
        eng::Texture* later = sdltest::solidTexture(8, 8, kGreen);
        eng::Node* sliding = eng::Node::create();
        // The sprite below is attached to the new screen but hidden through its parent.
        sliding->setVisible(false);
        next->addChild(sliding);
        addSprite(sliding, later, 500, 300);
        eng::Label* label = eng::Label::create(
            "Noctelle", std::string(NOCTELLE_SOURCE_ASSETS) + "/BradBunR.ttf", 40, eng::Size(300, 120),
            eng::TextAlignment::Center, eng::VerticalTextAlignment::Center);
        ASSERT_TRUE(label->hasFont());
        label->setPosition(800, 500);
        next->addChild(label);
        d.replaceScene(next);
        eng::AutoreleasePool::instance().drain(); // as a step does before it draws
        // Drawn by hand instead of by step(), which would first bring the new screen on stage.
        eng::RenderQueue q;
        d.buildRenderQueue(q);
        r.draw(q); // the frame that built it draws the screen still on stage
        EXPECT_NE(picture->backendHandle(&r), nullptr);
        EXPECT_EQ(later->backendHandle(&r), nullptr) << "shown later, copied when it shows";
        EXPECT_NE(label->getTexture()->backendHandle(&r), nullptr);
        EXPECT_EQ(cache.textureForKey(unheld)->backendHandle(&r), nullptr) << "on no node";
        EXPECT_EQ(leaving->backendHandle(&r), nullptr) << "only the screen that leaves showed it";
        EXPECT_NE(both->backendHandle(&r), nullptr);
        // Two from the old screen, plus the new picture and the label's text; the hidden and the
        // unheld picture add nothing.
        EXPECT_EQ(r.texturesMade(), 4);

        d.step(1.f / 60.f); // the new screen's first frame
        ASSERT_EQ(d.runningScene(), next);
        EXPECT_EQ(r.texturesMade(), 4) << "the first frame made a copy";
        // Once its parent shows, the green picture gets its copy during the draw, the fifth.
        sliding->setVisible(true);
        d.step(1.f / 60.f);
        EXPECT_EQ(r.texturesMade(), 5);
        OffscreenFrame shot;
        d.buildRenderQueue(q);
        shot.render(q);
        EXPECT_TRUE(near(designPixel(shot, 300, 300), kBlue)) << str(designPixel(shot, 300, 300));
        d.setRenderer(nullptr);
    }
    cache.removeAllTextures();
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(target);
}

} // namespace
