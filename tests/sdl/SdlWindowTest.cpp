/*
 * Feeds hand-built SDL events to an SdlWindow and checks what comes out on the other side: touches
 * and back keys at a recording layer, background and foreground calls at the application, and
 * texture counts at the renderer. The fixture puts the layer on a fresh scene and makes the window
 * 200 pixels wider than the picture, so window x and design x differ by 100. Events go straight
 * into handleEvent, and a director step runs before the layer's record of ordinary input is read.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/sdl/AppLifecycle.h"
#include "engine/sdl/SdlRenderer.h"
#include "tests/sdl/SdlTestScene.h"

using eng::SdlWindow;

namespace {

// A full-screen layer that writes down every touch and back key it gets.
class RecordingLayer : public eng::Layer {
  public:
    static RecordingLayer* create() {
        auto* l = new RecordingLayer;
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        return eng::autoreleased(l);
    }
    bool touchBegan(eng::Touch* t) override { return log("began", t), true; }
    void touchMoved(eng::Touch* t) override { log("moved", t); }
    void touchEnded(eng::Touch* t) override { log("ended", t); }
    void touchCancelled(eng::Touch* t) override { log("cancelled", t); }
    void keyBackClicked() override { events.push_back("back"); }
    std::vector<std::string> events;

  private:
    // Rounds to the nearest whole unit, so a float such as 567.9999 is still written as 568 and
    // the tests can compare plain strings.
    void log(const char* what, eng::Touch* t) {
        events.push_back(std::string(what) + " " + std::to_string(int(std::lround(t->getLocation().x))) +
                         "," + std::to_string(int(std::lround(t->getLocation().y))));
    }
};

class CountingApp : public eng::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

class SdlWindowTest : public sdltest::SceneTest {
  protected:
    // The base set-up must come first because it makes the scene the layer joins. The lifecycle
    // object is shared between tests, so it is reset to keep an earlier test's trip to the
    // background out of the counts.
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        eng::AppLifecycle::instance().reset();
        layer = RecordingLayer::create();
        scene->addChild(layer);
        ASSERT_TRUE(window.open(SdlWindow::Config()));
        // 100-pixel borders left and right.
        SDL_SetWindowSize(window.sdlWindow(), 1336, 640);
        // No test polls SDL's event queue, so the new size is taken over by hand instead of
        // through a resize event.
        window.refreshView();
    }
    // A test's CountingApp is a local that is gone by now, so the pointer to it is cleared before
    // the director is reset.
    void TearDown() override {
        eng::Application::setCurrent(nullptr);
        SceneTest::TearDown();
    }
    // SDL_Event is a union, so the position goes into the member that fits the type.
    SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }
    SDL_Event key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    }
    SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    void step() { eng::Director::instance().step(1.f / 60.f); }

    SdlWindow window;
    RecordingLayer* layer = nullptr;
};

TEST_F(SdlWindowTest, MouseReachesTheGameInDesignUnitsAndNotFromTheBorders) {
    if (window.pointers().fit().frame.width != 1336)
        GTEST_SKIP() << "this video driver keeps its own window size";
    EXPECT_EQ(eng::Director::instance().getFrameSize(), eng::Size(1336, 640))
        << "the view reports the window's pixels";
    // A press at x 50 lies in the 100-pixel border and starts no touch, so the motion and release
    // that follow are dropped although x 600 is over the picture.
    window.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 50, 100)); // in the left border
    window.handleEvent(mouse(SDL_MOUSEMOTION, 600, 100));
    window.handleEvent(mouse(SDL_MOUSEBUTTONUP, 600, 100));
    window.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 600, 100, SDL_BUTTON_RIGHT));
    step();
    EXPECT_TRUE(layer->events.empty());

    // Window x 668 less the border of 100 is design x 568, and y is 640 - 320 = 320; x 30 becomes
    // -70.
    window.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 668, 320));
    window.handleEvent(mouse(SDL_MOUSEMOTION, 30, 320)); // out into the border: still followed
    window.handleEvent(mouse(SDL_MOUSEBUTTONUP, 30, 320));
    step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 568,320", "moved -70,320", "ended -70,320"}));
}

TEST_F(SdlWindowTest, KeysFocusAndCloseDoWhatADeviceWould) {
    CountingApp app;
    eng::Application::setCurrent(&app);
    EXPECT_TRUE(window.handleEvent(key(SDLK_ESCAPE)));
    EXPECT_TRUE(window.handleEvent(key(SDLK_AC_BACK)));
    step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"back", "back"}));

    layer->events.clear();
    window.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 668, 320));
    step();
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED)); // still one trip to the background
    EXPECT_EQ(app.background, 1);
    // No step has run since the focus was lost, so the cancel must come from within handleEvent.
    EXPECT_EQ(layer->events.back(), "cancelled 568,320") << "the touch in progress is cancelled";
    window.handleEvent(mouse(SDL_MOUSEBUTTONUP, 668, 320));
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(app.foreground, 1);
    step();
    EXPECT_EQ(layer->events.back(), "cancelled 568,320") << "the release of a cancelled press is dropped";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(window.handleEvent(quit));
    EXPECT_FALSE(window.handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE)));
}

TEST_F(SdlWindowTest, ALostGraphicsDeviceHasEveryPictureCopiedAgain) {
    eng::Sprite* s =
        eng::Sprite::createWithTexture(sdltest::solidTexture(8, 8, eng::Color4B{0, 0, 255, 255}));
    s->setPosition(300, 300);
    scene->addChild(s);
    step();
    ASSERT_NE(window.drawer(), nullptr);
    const int made = window.drawer()->texturesMade();
    // With no texture made, the last check would compare 0 with 2 * 0 and prove nothing.
    ASSERT_GE(made, 1);
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    EXPECT_TRUE(window.handleEvent(reset));
    EXPECT_EQ(window.drawer()->texturesHeld(), 0);
    step();
    EXPECT_EQ(window.drawer()->texturesMade(), 2 * made) << "the pictures on screen are copied again";
}

// The cap is 0.05 s, so a stall of 0.5 or 30 s advances the game by 0.05; zero, negative and NaN
// times give 0.
TEST(SdlWindow, CapsTheFrameDtSoAStallDoesNotJump) {
    const struct {
        double seconds;
        float dt;
    } cases[] = {{1.0 / 60, 1.f / 60}, {0.04, 0.04f}, {0.05, 0.05f}, {0.5, 0.05f},
                 {30.0, 0.05f},        {0.0, 0.f},    {-1.0, 0.f},   {std::nan(""), 0.f}};
    for (auto c : cases)
        EXPECT_FLOAT_EQ(SdlWindow::frameDt(c.seconds), c.dt) << c.seconds;
}

} // namespace
