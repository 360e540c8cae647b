// The world selector (scene id 4): one page per world of the catalogue, 900 units apart, each
// with the world's framed picture, title, total points, stars out of the possible total and best
// medal; dots, drag and swipe between pages, a tap on the shown world opens its level selector.
// Built by the loading scene; reached from the main menu and the level selector's back action.
#pragma once
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ptr.h"
#include "engine/Sprite.h"
#include "engine/Vec2.h"

namespace eng {
class Ref;
class Scene;
class Touch;
} // namespace eng

namespace noctelle {

class IntegerObject;

class WorldSelectorScene : public eng::Layer {
  public:
    // A scene holding one WorldSelectorScene layer.
    static eng::Scene* scene();
    static WorldSelectorScene* create();

    // Back to the scene id of the sender's IntParam (the main menu).
    void changeScene(eng::Ref* sender);
    // A dot: straight to the page of the sender's IntParam.
    void selectPage(eng::Ref* sender);
    // Page p at once (duration 0) or moving there in `duration` seconds (busy meanwhile).
    void moveToPage(int page, float duration);
    // Opens the level selector of the world shown.
    void openCurrentWorld();
    void keyBackClicked() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    // The "WorldSelectorScene" object of the headless driver's `state` line.
    std::string stateJson() const;
    std::string className() const override { return "WorldSelectorScene"; }

    int getCurrentPage() const { return currentPage_; }
    bool isBusy() const { return busy_; }
    bool isDragging() const { return dragging_; }
    int getPagesCount() const { return static_cast<int>(worldFiles_.size()); }
    eng::Sprite* getPageContainer() const { return pageContainer_.get(); }
    eng::Sprite* getSelectedDot() const { return selectedDot_.get(); }
    // The labels and medal of world i, or nullptr.
    eng::Sprite* getDataNode(int i) const;
    eng::Sprite* getWorldOverlay(int i) const;

    static constexpr float kPageWidth = 900.f;
    static constexpr float kSwipeDistance = 100.f;
    static constexpr float kDragStart = 8.f;
    static constexpr float kPageMoveTime = 0.3f;
    static const char* const kMusic;

  protected:
    WorldSelectorScene() = default;
    bool init();

  private:
    void createScene();
    void createWorldPages();
    void createDots();
    void placeSelectedDot();
    // The page whose position is closest to where the container is now (the first on a tie).
    int closestPage() const;
    void leaveFor(int target);

    int currentPage_ = 0;
    bool busy_ = false;
    double arrivedAt_ = 0.0; // when the screen came on stage, on the engine's clock
    bool dragging_ = false;
    eng::Vec2 touchStart_, touchLast_;
    eng::Ptr<eng::Sprite> rootNode_;
    eng::Ptr<eng::Sprite> pageContainer_;
    eng::Ptr<eng::Sprite> selectedDot_;
    std::vector<eng::Ptr<eng::Sprite>> worldOverlays_;
    std::vector<eng::Ptr<eng::Sprite>> dataNodes_;
    std::vector<eng::Ptr<IntegerObject>> worldIds_;
    std::vector<std::string> worldFiles_;
    std::vector<eng::Vec2> dotPositions_;
};

} // namespace noctelle
