// The designers' level browser: one level of the chosen world per page, with its saved result,
// the version of the file the game would load and a button that fetches a newer version from
// the level-editor server; a play button runs it in normal play. Reached only through its scene
// id (9), from the debug world browser.
#pragma once
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ptr.h"

namespace eng {
class Label;
class Ref;
class Scene;
} // namespace eng

namespace noctelle {

class Button;

class DebugLevelSelectorScene : public eng::Layer {
  public:
    static eng::Scene* scene();
    static DebugLevelSelectorScene* create();
    bool init();

    // The world file of Singleton WorldXML: its "Name" becomes the title, every "LevelXML" of
    // its "LevelList"s one page (also added to Singleton's level list).
    void readWorldXML();
    // Page arrows, back button, the page container; starts at Singleton LevelPage.
    void createScene();
    // Fills the container with the level of the current page and shows the arrows that lead
    // somewhere.
    void updateLevelsButtons();
    void showNextPage();
    void showPreviousPage();
    // Plays the level of the sender's IntParam in normal play.
    void startLevel(eng::Ref* sender);
    // Fetches the sender's StrParam level from the editor server; reopens this browser when a
    // newer version came in.
    void downloadLevel(eng::Ref* sender);
    // Back to the sender's IntParam scene id, forgetting the page and the level list.
    void changeScene(eng::Ref* sender);

    int getPage() const { return page_; }
    const std::vector<std::string>& levelFiles() const { return files_; }
    // On stage the screen tells the headless driver's `state` what it shows.
    void onEnter() override;
    void onExit() override;
    std::string stateJson() const;
    std::string className() const override { return "DebugLevelSelectorScene"; }

  protected:
    DebugLevelSelectorScene() = default;

  private:
    std::vector<std::string> files_;
    std::vector<std::string> names_;
    std::vector<std::string> descriptions_;
    int page_ = 0;
    eng::Ptr<eng::Node> container_;
    eng::Ptr<Button> previous_;
    eng::Ptr<Button> next_;
};

} // namespace noctelle
