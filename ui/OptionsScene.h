// The options screen (scene id 12): the credits as an endlessly scrolling column of pictures and
// texts that a finger can hold and drag, the version line, and the back button to the main menu.
// Each visit asks the host for an interstitial. Built by the loading scene; the menu music goes on.
#pragma once
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Ptr.h"
#include "engine/Sprite.h"

namespace eng {
class Ref;
class Scene;
class Touch;
} // namespace eng

namespace noctelle {

class OptionsScene : public eng::Layer {
  public:
    static constexpr int kCreditsCount = 6;
    static constexpr float kScrollSpeed = 64.f; // units per second
    static const char* const kVersion;

    // A scene holding one OptionsScene layer.
    static eng::Scene* scene();
    static OptionsScene* create();

    // Back to the scene id of the sender's IntParam (the main menu).
    void changeScene(eng::Ref* sender);
    // Moves the twelve credit pictures and texts up by dy.
    void moveCredits(float dy);
    // Every frame: scrolls up at 64 units/s unless a finger holds the column; once the column has
    // left the top of the screen it starts again just below the bottom.
    void updateCredits(float dt);
    void update(float dt) override { updateCredits(dt); }
    void keyBackClicked() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    // The "OptionsScene" object of the headless driver's `state` line.
    std::string stateJson() const;
    std::string className() const override { return "OptionsScene"; }

    bool isTouching() const { return touching_; }
    // k = 0..5: the picture and the text of credit k + 1.
    eng::Sprite* getCreditPicture(int k) const;
    eng::Label* getCreditText(int k) const;
    eng::Label* getVersionLabel() const { return version_.get(); }

  protected:
    OptionsScene() = default;
    bool init();

  private:
    // Lays the column out with the first picture's top edge at y.
    void layoutCredits(float y);

    bool touching_ = false;
    float lastTouchY_ = 0.f;
    eng::Ptr<eng::Sprite> pictures_[kCreditsCount];
    eng::Ptr<eng::Label> texts_[kCreditsCount];
    eng::Ptr<eng::Label> version_;
};

} // namespace noctelle
