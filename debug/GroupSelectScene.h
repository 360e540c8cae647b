// The editor database screen: picks which level-editor database the designers work on and
// goes on to the debug world browser. Reached only through its scene id (7).
#pragma once
#include "engine/Layer.h"

namespace eng {
class Ref;
class Scene;
} // namespace eng

namespace noctelle {

class GroupSelectScene : public eng::Layer {
  public:
    // A scene holding one GroupSelectScene layer.
    static eng::Scene* scene();
    static GroupSelectScene* create();
    bool init();

    // Action of the database buttons: GroupName := "FromEditor/" + the button's StrParam, then
    // the debug world browser.
    void startGroup(eng::Ref* sender);

    void onExit() override;
    std::string className() const override { return "GroupSelectScene"; }

  protected:
    GroupSelectScene() = default;
};

} // namespace noctelle
