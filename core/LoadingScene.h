// The short screen between two screens: a black background and the localized "loading" text.
// On its first frame it drops the pictures no node holds any more and starts decoding the next
// screen's; one 0.1 s tick after it is built it builds the screen of Singleton's NextSceneId.
// Every screen change but the boot goes through it.
#pragma once
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace eng {
class Scene;
}

namespace noctelle {

class LoadingScene : public eng::Layer {
  public:
    // A scene holding one LoadingScene layer.
    static eng::Scene* scene();
    static LoadingScene* create();

    // First frame on stage: purges the unused sprite frames and textures (the screen it replaced
    // has gone) and starts decoding the next screen's pictures on every core.
    void startDecoding();
    // First tick: unschedules itself, purges the unused sprite frames and textures, then replaces
    // the running scene with the screen of NextSceneId (an id without a screen changes nothing),
    // built once the pictures decoding since the first frame are in the texture cache.
    void runNextScene(float dt);

    // Builds the screen of a scene id now; nullptr for an id that has no screen.
    using ScreenTable = eng::Scene* (*)(int id);
    // The one table from scene ids to screens lives with the screens, above this layer: the
    // start-up installs it (AppDelegate::installScreens).
    static void setScreenTable(ScreenTable table);
    // The screen of a scene id, built now by the installed table; nullptr for an id that has no
    // screen, or while no table is installed.
    static eng::Scene* screenForSceneId(int id);
    // The same, its pictures decoded ahead on every core (engine/PicturePreload): what the screen
    // showed at its last build and, for a level, what its files name. The loading scene and the
    // boot's hand-over build their screens through it.
    static eng::Scene* buildScreen(int id);
    // The way every screen leaves: updateScenes(from, to), then a new loading scene.
    static void goToScene(int from, int to);

    std::string className() const override { return "LoadingScene"; }

    static constexpr float kTickInterval = 0.1f;

  protected:
    LoadingScene() = default;
    bool init();

    // The screen of a scene id as the picture decoding knows it: its key (a level's includes its
    // file), its kind, and for a level the pictures its files name.
    struct ScreenKey {
        int id = 0;
        std::string key, kind;
        std::vector<std::string> expected;
    };
    static ScreenKey screenKey(int id);
    ScreenKey next_;
    bool decoding_ = false;
};

} // namespace noctelle
