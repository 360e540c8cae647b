// The designers' element browser: every element file of the element list, one at a time, with
// its still picture and each of its animations playing in a loop. Reached only through its
// scene id (6), from the debug world browser.
#pragma once
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ptr.h"

namespace eng {
class Label;
class Ref;
class Scene;
class Sprite;
} // namespace eng

namespace noctelle {

class Button;
class GameElement;

class DebugElementsScene : public eng::Layer {
  public:
    static eng::Scene* scene();
    static DebugElementsScene* create();
    bool init();

    // The element files of "all_elem_list.txt" (first word of each line that names an ".xml"
    // file), as paths in the list's folder.
    void getXMLFilesNameWithTextFile();
    // Title and back button; with at least one file, the element and animation arrows, the
    // animation label and the first element.
    void createScene();
    // Builds the element of path (no body) and a still sprite of the same picture in the
    // container, registering the element's animations.
    void initNewElementWithXML(const std::string& path);
    // Shows the current element, its "i/n" line and, when it has animations, starts on the
    // still picture.
    void updateCurrentElem();
    void showNextElem();
    void showPreviousElem();
    // Shows the still picture (index = animation count) or plays animation `index` forever.
    void updateAnim();
    void showNextAnim();
    void showPreviousAnim();
    // Goes to the scene id of the sender's IntParam.
    void changeScene(eng::Ref* sender);

    const std::vector<std::string>& elementFiles() const { return files_; }
    int getElemIndex() const { return elemIndex_; }
    int getAnimIndex() const { return animIndex_; }
    GameElement* getElement() const { return element_.get(); }
    eng::Sprite* getStillSprite() const { return still_.get(); }
    eng::Label* getAnimLabel() const { return animLabel_.get(); }
    // On stage the screen tells the headless driver's `state` what it shows.
    void onEnter() override;
    void onExit() override;
    std::string stateJson() const;
    std::string className() const override { return "DebugElementsScene"; }

  protected:
    DebugElementsScene() = default;

  private:
    int animationCount() const;

    std::vector<std::string> files_;
    int elemIndex_ = 0;
    int animIndex_ = 0;
    eng::Ptr<eng::Node> container_;
    eng::Ptr<GameElement> element_;
    eng::Ptr<eng::Sprite> still_;
    eng::Ptr<eng::Label> animLabel_;
    eng::Ptr<Button> previousAnim_;
    eng::Ptr<Button> nextAnim_;
};

} // namespace noctelle
