// The designers' world browser: one button per world of the debug worlds list, leading to the
// debug level browser of that world, and a button to the element browser. Reached only through
// its scene id (8), from the editor database screen.
#pragma once
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace eng {
class Ref;
class Scene;
} // namespace eng

namespace noctelle {

class DebugWorldSelectorScene : public eng::Layer {
  public:
    static eng::Scene* scene();
    static DebugWorldSelectorScene* create();
    bool init();

    // The "WorldXML" entries of "FromEditor/XANU_LIVE/XMLDatas/Worlds/Game_Worlds_List.xml", in
    // order; none when the list is missing or broken.
    void readWorldsListXML();
    // Title, back button, one jump button per world whose file exists (four to a row, the rows
    // centred when there are at most four) and the element browser button.
    void createScene();
    // WorldXML := the world of the sender's IntParam, then the debug level browser.
    void startWorld(eng::Ref* sender);
    // Goes to the scene id of the sender's IntParam.
    void changeScene(eng::Ref* sender);

    const std::vector<std::string>& worldFiles() const { return worlds_; }
    // On stage the screen tells the headless driver's `state` what it shows.
    void onEnter() override;
    void onExit() override;
    std::string stateJson() const;
    std::string className() const override { return "DebugWorldSelectorScene"; }

  protected:
    DebugWorldSelectorScene() = default;

  private:
    std::vector<std::string> worlds_;
};

} // namespace noctelle
