// The friends screen (scene id 10): a title, a button that opens the game's friends page in the
// device's browser, and the back button to the main menu. Built by the loading scene.
#pragma once
#include <string>

#include "engine/Layer.h"

namespace eng {
class Ref;
class Scene;
} // namespace eng

namespace noctelle {

class FriendsScene : public eng::Layer {
  public:
    // A scene holding one FriendsScene layer.
    static eng::Scene* scene();
    static FriendsScene* create();

    // Back to the scene id of the sender's IntParam (the main menu).
    void changeScene(eng::Ref* sender);
    // Hands the localized "friendsWebURL" to the host's browser.
    void openWeb();
    void keyBackClicked() override;

    void onEnter() override;
    void onExit() override;
    std::string className() const override { return "FriendsScene"; }

  protected:
    FriendsScene() = default;
    bool init();
};

} // namespace noctelle
