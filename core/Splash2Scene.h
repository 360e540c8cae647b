// The boot scene: three splash pictures on a fixed timeline (0, 2.0 and 4.0 s), the world
// catalogue loaded as it is built (and the first-run progress written on the very first run),
// then at 4.5 s the main menu, or the first tutorial level while the tutorial was never finished.
// Run by the launch handler, and again by scene id 14 after a progress reset.
#pragma once
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ptr.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace eng {
class Scene;
}

namespace noctelle {

class Splash2Scene : public eng::Layer {
  public:
    // A scene holding one Splash2Scene layer.
    static eng::Scene* scene();
    static Splash2Scene* create();

    // The timeline's steps, each scheduling the next.
    void showSplash1();
    void showSplash2();
    void showSplash3();
    void nextScene();
    // Catalogue from the worlds list and the world files; first-run progress when the stored
    // "InitDatasDone" was false when this scene was made. Run while the scene is built.
    void initGameDatas();
    // The same without a splash, for whoever needs the game's data before the boot scene has
    // read them (the driver's `open-level` on the first frame): the catalogue, InitDatasDone,
    // and the first-run progress when the store says it was never written.
    static void loadGameDatas(bool firstRun);
    bool readWorldsListXML();
    bool readWorldsXML(const std::string& worldFile);

    // The picture of the current step (nullptr when its file is missing).
    eng::Sprite* getCurrentSprite() const { return currentSprite_.get(); }
    bool getInitDatasDoneAtStart() const { return initDatasDone_; }
    // Every picture of the timeline, decoded (on every core) while the scene is built.
    static std::vector<std::string> splashPictures();

    std::string className() const override { return "Splash2Scene"; }

    static constexpr float kSplash1Time = 2.0f; // splash 1 -> splash 2
    static constexpr float kSplash2Time = 2.0f; // splash 2 -> splash 3
    static constexpr float kSplash3Time = 0.5f; // splash 3 -> next scene

  protected:
    Splash2Scene() = default;
    bool init();
    // Removes the current picture (and lets it go) and shows `file` centred in its place.
    eng::Sprite* replaceSprite(const std::string& file);

    eng::Ptr<eng::Sprite> currentSprite_;
    std::vector<eng::Ptr<eng::Texture>> pictures_; // held until their step is over
    bool initDatasDone_ = false;
};

} // namespace noctelle
