// The game's side of the application lifecycle: the launch handler (design resolution, screen
// class, game state, services, boot scene), the background and foreground handlers, and what
// the headless driver needs from the game (state, texts, `goto`, `open-level`). The desktop and
// headless hosts take it from createGameApplication().
#pragma once
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Size.h"

namespace noctelle {

// DeviceID 1..5 and DeviceType (1 phone-class, 2 tablet-class) of a view's frame size.
struct ScreenClass {
    int deviceId;
    int deviceType;
};

class AppDelegate : public eng::Application {
  public:
    // Always true.
    bool applicationDidFinishLaunching() override;
    // Stop / restart the frame loop and pause / resume music and effects; no state is saved.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Frame size in pixels, compared exactly in either orientation.
    static ScreenClass screenClassForFrameSize(const eng::Size& frame);

    // Puts the table from scene ids to every screen into the loading scene (done at launch;
    // tests that change screens without launching call it themselves).
    static void installScreens();
    // Registers the driver's view of the game: "singleton" state, `text`, `goto`, `open-level`.
    static void registerDriverHooks();
    // `goto ID`: updateScenes(the current screen's id, id), then the loading scene.
    static std::string gotoScene(int sceneId);
    // `open-level FILE [tutorial]`: the level (and the world that lists it) into the state
    // object, then through the loading scene to scene 3, or 13 in tutorial play; "" on success.
    static std::string openLevel(const std::string& levelFile, bool tutorial);
};

// The application the hosts run; becomes eng::Application::current().
std::unique_ptr<eng::Application> createGameApplication();

} // namespace noctelle
