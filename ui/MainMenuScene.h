// The title screen (scene id 1): the title, the play button and the friends, tutorial and
// options buttons coming in one after the other, the owl idling in the middle, the sound toggle,
// and the exit screen that the back key opens. Built by the loading scene and the boot scene.
#pragma once
#include <string>

#include "engine/Layer.h"
#include "engine/Ptr.h"
#include "engine/Sprite.h"

namespace eng {
class Ref;
class Scene;
} // namespace eng

namespace noctelle {

class Button;

class MainMenuScene : public eng::Layer {
  public:
    // A scene holding one MainMenuScene layer.
    static eng::Scene* scene();
    static MainMenuScene* create();

    // Goes to the scene id of the sender's IntParam (the tutorial and the world selector stop
    // the music first); nothing while the exit screen is shown.
    void changeScene(eng::Ref* sender);
    // Normal play, through the world selector.
    void startNormalMode(eng::Ref* sender);
    // The first tutorial level from its first step.
    void startTuto(eng::Ref* sender);
    // The two halves of the sound toggle; each stores "soundIsDisabled" and shows the other half.
    void enableSound();
    void disableSound();
    // Ends the application.
    void exitGame();
    void showExitScreen();
    void hideExitScreen();
    // The device back key opens the exit screen, or closes it when it is open.
    void keyBackClicked() override;

    void onEnter() override;
    void onExit() override;
    // The "MainMenuScene" object of the headless driver's `state` line.
    std::string stateJson() const;
    std::string className() const override { return "MainMenuScene"; }

    bool isExitShown() const { return exitShown_; }
    eng::Sprite* getContentRoot() const { return contentRoot_.get(); }
    eng::Sprite* getExitScreen() const { return exitScreen_.get(); }
    eng::Sprite* getOwl() const { return owl_.get(); }
    eng::Sprite* getPlayForeground() const { return playForeground_.get(); }
    Button* getSoundOnButton() const { return soundOn_.get(); }
    Button* getSoundOffButton() const { return soundOff_.get(); }
    float getOwlAnimLength() const { return owlAnimLength_; }

    static const char* const kMusic;
    static const char* const kShockSound;
    static const char* const kPanelSound;

  protected:
    MainMenuScene() = default;
    bool init();

  private:
    void createScene();
    void createExitScreen();
    // One idle animation of the owl, then a pause of 1 to 3 seconds, then again.
    void owlLoop();
    Button* addMenuButton(const std::string& base, int sceneId, void (MainMenuScene::*callback)(eng::Ref*),
                          const eng::Vec2& position);

    bool exitShown_ = false;
    float owlAnimLength_ = 0.f;
    eng::Ptr<eng::Sprite> contentRoot_;
    eng::Ptr<eng::Sprite> owl_;
    eng::Ptr<eng::Sprite> playForeground_;
    eng::Ptr<Button> soundOn_;
    eng::Ptr<Button> soundOff_;
    eng::Ptr<eng::Sprite> exitScreen_;
};

} // namespace noctelle
