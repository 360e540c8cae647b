/*
 * Runs short text scripts through the driver against a small scene on the real director, then
 * checks the exit code, the answer lines, the error text and what happened to the scene. Each run
 * gets a new driver and empty output buffers, while the scene, the settings store and the
 * registered hooks carry over from one run to the next within a test. These shared objects are
 * reset before and after each test, so that no test sees the state another one left.
 */
#include "host/ScriptDriver.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Touch.h"
#include "engine/sdl/AppLifecycle.h"

using noctelle::ScriptDriver;

namespace {

// The screen of these tests: a layer of its own class with a 100 x 50 menu item at (300, 200).
class TestScreen : public eng::Layer {
  public:
    static TestScreen* create() { return eng::autoreleased(new TestScreen); }
    // State lines give this name as their "scene", although the running scene is a plain Scene
    // that holds this layer.
    std::string className() const override { return "TestScreen"; }
};

// Counts the moves of the touches that reach it (below the menu).
class DragLayer : public eng::Layer {
  public:
    static DragLayer* create() {
        auto* l = new DragLayer;
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        return eng::autoreleased(l);
    }
    // Accepts a touch wherever it lands, so that the moves and the release after it are recorded.
    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch* t) override {
        ++moves;
        last = t->getLocation();
    }
    // Keeps the release point but leaves the move count alone, so that the count can be compared
    // with the steps of a drag.
    void touchEnded(eng::Touch* t) override { last = t->getLocation(); }
    void keyBackClicked() override { ++backs; }
    int moves = 0, backs = 0;
    eng::Vec2 last;
};

// Counts the changes that reach the application, which tells a repeated command from a real
// change.
class CountingApp : public eng::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

class ScriptDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::instance().reset();
        eng::DriverHooks::instance().clear();
        // One test here ends in the background; without this reset the next one could start there
        // and its first "background" would count as a repeat.
        eng::AppLifecycle::instance().reset();
        char tmpl[] = "/tmp/noctelle-driver-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        ASSERT_FALSE(dir.empty());
        // The store lives in the test's own folder, so a run starts with no settings and leaves
        // none behind.
        ASSERT_TRUE(eng::SettingsStore::instance().open(dir + "/settings.db"));

        eng::Scene* scene = eng::Scene::create();
        screen = TestScreen::create();
        drag = DragLayer::create();
        screen->addChild(eng::LayerColor::create(eng::Color4B(0, 0, 255, 255), 1136, 640));
        // Added before the menu: this layer accepts each touch, so above the menu it could take
        // the tap meant for the item.
        screen->addChild(drag);
        eng::MenuItem* item = eng::MenuItem::create([this](eng::Ref*) {
            ++presses;
            // Registered on the press and not in advance, so state lines have no "TestScreen" part
            // until the item has been tapped.
            eng::DriverHooks::instance().registerStateProvider(
                "TestScreen", [this] { return "{\"presses\":" + std::to_string(presses) + "}"; });
        });
        item->setContentSize(eng::Size(100, 50));
        item->setPosition(300, 200);
        eng::Menu* menu = eng::Menu::create({item});
        // With the menu at the origin, the item's position is also its place on the screen, which
        // the tap coordinates rely on.
        menu->setPosition(0, 0);
        screen->addChild(menu);
        scene->addChild(screen);
        eng::Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        // A test's application object is a local that is gone by now, so the pointer to it is
        // cleared before anything else is taken down.
        eng::Application::setCurrent(nullptr);
        // The hooks hold references to this fixture and to locals of the finished test, so they
        // must go too.
        eng::DriverHooks::instance().clear();
        eng::Director::instance().reset();
        eng::AutoreleasePool::instance().drain();
        // The database is closed before its folder is removed.
        eng::SettingsStore::instance().close();
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }
    // Returns the driver's exit code: 0 when the script ends or quits, 2 when a line fails. The
    // name given here is the prefix of the error messages, as in "test.txt:4:".
    int run(const std::string& script) {
        out.str("");
        err.str("");
        std::istringstream in(script);
        ScriptDriver driver(out, err);
        return driver.run(in, "test.txt");
    }
    // The answers of the last run, one entry a line. The newline after the last answer adds no
    // empty entry.
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream s(out.str());
        for (std::string l; std::getline(s, l);)
            v.push_back(l);
        return v;
    }

    std::string dir;
    std::ostringstream out, err;
    // Both layers belong to the running scene; these pointers hold until the director is reset.
    TestScreen* screen = nullptr;
    DragLayer* drag = nullptr;
    int presses = 0;
};

TEST_F(ScriptDriverTest, TapOnAMenuItemRunsItsCallbackAndStateShowsIt) {
    ASSERT_EQ(run("frames 1\n"
                  "state\n"
                  "tap 300 200   # on the item\n"
                  "tap 500 500   # beside it\n"
                  "state\n"),
              0)
        << err.str();
    EXPECT_EQ(presses, 1);
    auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "{\"frame\":1,\"time\":0.01666667,\"scene\":\"TestScreen\"}");
    // One frame, then two taps of two frames each: 1 + 2 + 2 = 5, and 5/60 s is 0.0833. The second
    // tap misses the item, so presses stays at 1.
    EXPECT_EQ(l[1],
              "{\"frame\":5,\"time\":0.08333334,\"scene\":\"TestScreen\",\"TestScreen\":{\"presses\":1}}")
        << "each tap is a frame for the press and one for the release";
}

TEST_F(ScriptDriverTest, DragMovesInEvenStepsAndBackReachesTheLayers) {
    ASSERT_EQ(run("drag 600 300 700 400 4\nback\n"), 0) << err.str();
    EXPECT_EQ(drag->moves, 4);
    // The moves and the release both write this point, so it shows where the drag ended.
    EXPECT_EQ(drag->last, eng::Vec2(700, 400));
    EXPECT_EQ(drag->backs, 1);
    EXPECT_EQ(eng::Director::instance().frames(), 7u)
        << "down, four moves, up and the back key: one frame each";
}

TEST_F(ScriptDriverTest, ABadLineStopsTheScriptWithItsLineNumber) {
    const struct {
        const char* script;
        const char* says;
        size_t answers; // lines answered before the bad one
    } cases[] = {
        {"frames 1\n\n# note\nfly 3\nstate\n", "test.txt:4: unknown command 'fly'", 0},
        {"tap 1\nstate\n", "test.txt:1: expected: tap X Y", 0},
        {"state\nscreenshot /nonexistent-folder/x.png\nstate\n", "test.txt:2: screenshot: cannot write", 1},
        // A full disk refuses only the bytes past what it has room for.
        {"state\nscreenshot /dev/full\nstate\n", "test.txt:2: screenshot: cannot write", 1},
    };
    // A "state" follows the bad line in each script, so a driver that went on would give one
    // answer too many.
    for (auto c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(lines().size(), c.answers) << "nothing runs after the bad line";
    }
    EXPECT_EQ(run("state\nquit\nstate\n"), 0);
    EXPECT_EQ(lines().size(), 1u) << "nothing runs after quit";
}

TEST_F(ScriptDriverTest, NodesAndSettingsDumpWhatTheEngineKnows) {
    // The look of a value decides its type: false is stored as a boolean, 1200 as a number, and
    // "two words" as one string, space included. The dump lists the keys in alphabetical order,
    // not in the order they were set.
    ASSERT_EQ(run("frames 1\nset SoundOn false\nset Best 1200\nset Name two words\nsettings\nnodes\n"), 0)
        << err.str();
    auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "{\"Best\":1200,\"Name\":\"two words\",\"SoundOn\":false}");
    EXPECT_EQ(eng::SettingsStore::instance().getInt("Best"), 1200);
    // rfind with position 0 matches only at the start of the line, so the rest of the tree is left
    // open here.
    EXPECT_EQ(
        l[1].rfind(
            "{\"scene\":{\"class\":\"Scene\",\"tag\":-1,\"x\":0,\"y\":0,\"visible\":true,\"opacity\":255,"
            "\"children\":[{\"class\":\"TestScreen\"",
            0),
        0u)
        << l[1];
    // A node without children has no "children" key: its object closes right after the opacity.
    EXPECT_NE(
        l[1].find("{\"class\":\"MenuItem\",\"tag\":-1,\"x\":300,\"y\":200,\"visible\":true,\"opacity\":255}"),
        std::string::npos)
        << l[1];
}

TEST_F(ScriptDriverTest, GameCommandsUseTheHooksOrSayTheyAreMissing) {
    // No hook is registered yet. A missing hook is an answer and not a failure, so the script runs
    // to its end with code 0 and four answers.
    ASSERT_EQ(run("text Play\nopen-level M01_01.xml\ngoto 4\nstate\n"), 0) << err.str();
    auto l = lines();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "{\"error\":\"text needs the game: no text hook is registered\"}");
    EXPECT_NE(l[1].find("\"error\":\"open-level needs the game"), std::string::npos);
    EXPECT_NE(l[2].find("\"error\":\"goto needs the game"), std::string::npos);

    std::vector<std::string> calls;
    eng::DriverHooks& hooks = eng::DriverHooks::instance();
    hooks.setTextHook([](const std::string& key) { return "{\"key\":\"" + key + "\"}"; });
    hooks.setOpenLevelHook([&](const std::string& f, bool tutorial) {
        calls.push_back(f + (tutorial ? " tutorial" : ""));
        return std::string();
    });
    // An empty string means success; other text is the reason for the failure and stops the
    // script.
    hooks.setGotoHook([&](int id) { return id == 99 ? std::string("no screen has id 99") : std::string(); });
    // A provider that returns nothing is left out of the state line, where "singleton" follows
    // directly after the scene.
    hooks.registerStateProvider("empty", [] { return std::string(); });
    hooks.registerStateProvider("singleton", [] { return std::string("{\"NextSceneId\":2}"); });
    EXPECT_EQ(run("frames 1\ntext Play Now\nopen-level M00_01.xml tutorial\ngoto 4\nstate\ngoto 99\nstate\n"),
              2);
    l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "{\"key\":\"Play Now\"}");
    EXPECT_NE(l[1].find(",\"scene\":\"TestScreen\",\"singleton\":{\"NextSceneId\":2}}"), std::string::npos)
        << l[1];
    EXPECT_EQ(calls, std::vector<std::string>{"M00_01.xml tutorial"});
    EXPECT_NE(err.str().find("test.txt:6: goto 99: no screen has id 99"), std::string::npos) << err.str();
}

TEST_F(ScriptDriverTest, BackgroundAndForegroundReachTheApplicationOnce) {
    CountingApp app;
    eng::Application::setCurrent(&app);
    // The second and fourth commands ask for the state already reached and are ignored, which
    // leaves two changes to the background and one back.
    ASSERT_EQ(run("background\nbackground\nforeground\nforeground\nbackground\n"), 0);
    EXPECT_EQ(app.background, 2);
    EXPECT_EQ(app.foreground, 1);
}

TEST_F(ScriptDriverTest, ScreenshotWritesTheSceneAsA1136By640Png) {
    std::string png = dir + "/shot.png";
    ASSERT_EQ(run("frames 1\nscreenshot " + png + "\n"), 0) << err.str();
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 1136);
    EXPECT_EQ(s->h, 640);
    // Converted to a known byte order, so that byte 0 is red and byte 2 is blue whatever format
    // the picture loads in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // The middle pixel, row 320 and column 568. Rows are pitch bytes apart, which may be more than
    // the width times 4.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 320 * rgba->pitch + 568 * 4;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 255) << "the screen's blue backdrop";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

} // namespace
