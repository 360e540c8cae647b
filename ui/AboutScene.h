// The about screen (scene id 11): the game's name and a back button to the main menu. Built by
// the loading scene; it takes no back key.
#pragma once
#include <string>

#include "engine/Layer.h"

namespace eng {
class Ref;
class Scene;
} // namespace eng

namespace noctelle {

class LaNoctelleScene : public eng::Layer {
  public:
    // A scene holding one LaNoctelleScene layer.
    static eng::Scene* scene();
    static LaNoctelleScene* create();

    // Back to the scene id of the sender's IntParam (the main menu).
    void changeScene(eng::Ref* sender);

    void onEnter() override;
    void onExit() override;
    std::string className() const override { return "LaNoctelleScene"; }

  protected:
    LaNoctelleScene() = default;
    bool init();
};

} // namespace noctelle
