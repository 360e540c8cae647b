// The level selector (scene id 2): the levels of the selected world as pages of five icons with
// their number, stars and best points, locks, page dots, drag and swipe, the world's three medals
// with their hints and sparkles, and the back action to the world selector. Touching an available
// level and lifting the finger without dragging starts it. Built by the loading scene.
#pragma once
#include <string>
#include <vector>

#include "engine/Label.h"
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

class ThreeStatusSprite;
class WorldObject;

class LevelSelectorScene : public eng::Layer {
  public:
    // A scene holding one LevelSelectorScene layer.
    static eng::Scene* scene();
    static LevelSelectorScene* create();

    // Back to the scene id of the sender's IntParam (the world selector).
    void changeScene(eng::Ref* sender);
    // A dot: straight to the page of the sender's IntParam.
    void selectPage(eng::Ref* sender);
    // The hint of the sender's medal (IntParam 1..3): how it was won (BoolParam) or how to win it.
    void showMedalInfo(eng::Ref* sender);
    void hideHelpLabel();
    // One round of sparkles on the won medals; it schedules the next round 4 to 7 s later.
    void sparkleAnim();
    // Page p at once (duration 0) or moving there in `duration` seconds (busy meanwhile).
    void moveToPage(int page, float duration);
    // Plays the level of icon `index` in normal mode.
    void startLevel(int index);
    void keyBackClicked() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    // The "LevelSelectorScene" object of the headless driver's `state` line.
    std::string stateJson() const;
    std::string className() const override { return "LevelSelectorScene"; }

    int getCurrentPage() const { return currentPage_; }
    int getPagesCount() const { return static_cast<int>(pages_.size()); }
    int getWorldID() const { return worldId_; }
    int getSelectedLevel() const { return selectedLevel_; }
    int getHighestAvailableLevel() const { return highestAvailable_; }
    bool isBusy() const { return busy_; }
    bool isDragging() const { return dragging_; }
    eng::Label* getHelpLabel() const { return helpLabel_.get(); }
    eng::Sprite* getPageContainer() const { return pageContainer_.get(); }
    eng::Sprite* getSelectedDot() const { return selectedDot_.get(); }
    const std::vector<eng::Vec2>& getDotPositions() const { return dotPositions_; }
    eng::Sprite* getPage(int p) const;
    ThreeStatusSprite* getLevelIcon(int i) const;
    // The sparkle of won medal j (0..2), or nullptr.
    eng::Sprite* getMedalSparkle(int j) const;

    static constexpr float kPageWidth = 1136.f;
    static constexpr int kIconsPerPage = 5;
    static constexpr float kSwipeDistance = 100.f;
    static constexpr float kDragStart = 8.f;
    static constexpr float kPageMoveTime = 0.3f;
    static const char* const kCupSound;
    static const char* const kSparkleSound;

  protected:
    LevelSelectorScene() = default;
    bool init();

  private:
    void createScene();
    void createDecoration();
    void createLevelPages();
    void createDots();
    void createMedals();
    void placeSelectedDot();
    int closestPage() const;
    // The icon of the selected level gets its resting look back (default, or locked).
    void restoreSelectedIcon();
    void leaveFor(int target);

    int currentPage_ = 0;
    int worldId_ = 1;
    int selectedLevel_ = -1;
    int highestAvailable_ = 0;
    bool busy_ = false;
    double arrivedAt_ = 0.0; // when the screen came on stage, on the engine's clock
    bool dragging_ = false;
    std::string worldXML_;
    std::string music_;
    eng::Vec2 touchStart_, touchLast_;
    eng::Ptr<WorldObject> world_;
    eng::Ptr<eng::Sprite> pageContainer_;
    eng::Ptr<eng::Sprite> selectedDot_;
    eng::Ptr<eng::Label> helpLabel_;
    std::vector<eng::Ptr<eng::Sprite>> pages_;
    std::vector<eng::Ptr<ThreeStatusSprite>> levelIcons_;
    std::vector<eng::Vec2> dotPositions_;
    eng::Ptr<eng::Sprite> medalSparkles_[3];
};

} // namespace noctelle
