// A stand-in for a screen that is not built yet: its name, the scene id it stands for, and
// buttons that go on along the usual path (the main menu's stand-in leads to the world selector,
// the tutorial, friends, about and options; every other one back to the main menu), so the
// whole flow of screens can be walked. The loading scene builds it for those ids.
#pragma once
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace eng {
class Scene;
}

namespace noctelle {

class PlaceholderScene : public eng::Layer {
public:
    // A scene holding one PlaceholderScene layer for the named screen of scene id `sceneId`.
    static eng::Scene* scene(const std::string& screenName, int sceneId);
    static PlaceholderScene* create(const std::string& screenName, int sceneId);

    const std::string& getScreenName() const { return screenName_; }
    int getSceneId() const { return sceneId_; }
    // The scene ids its buttons lead to, in screen order.
    const std::vector<int>& getTargets() const { return targets_; }
    // Leaves for `target` the way the real screen would (the tutorial first picks its level).
    void goTo(int target);

    // The device back key: the main menu's stand-in does nothing, the others go to the menu.
    void keyBackClicked() override;
    void onEnter() override;
    void onExit() override;

    std::string className() const override { return "PlaceholderScene"; }

protected:
    PlaceholderScene() = default;
    bool init(const std::string& screenName, int sceneId);

    std::string screenName_;
    int sceneId_ = 0;
    std::vector<int> targets_;
};

} // namespace noctelle
