// The results screen after a level played in normal mode: won or lost, the stars with their
// sparkles, the score and the high-score mark, an unlocked level, and the ways on (level list,
// replay, next level or a skip of a locked next level). Built by the loading scene for scene id 5;
// it reads only what the level left in Singleton and the saved records.
#pragma once
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Ptr.h"
#include "engine/Sprite.h"

namespace eng {
class Scene;
}

namespace noctelle {

class Button;

class EndGameScene : public eng::Layer {
  public:
    // The layer with the result of the last level; nullptr if it cannot be made.
    static EndGameScene* create();
    // A scene holding one EndGameScene.
    static eng::Scene* scene();
    bool init();

    // The whole layout, the end-of-level analytics event and the buttons' entrances.
    void createScene();
    // Empty stars, the earned ones flying in, their sparkles (won levels only).
    void createStars();
    // One round of sparkles on the earned stars, then the next round a few seconds later.
    void sparkleAnim();
    // First frame: the music of the outcome, or the lose animation and its sound.
    void startSoundsAndAnim();
    // Endless pulse on every button of the result.
    void postAnimInBT();
    // Leaves for the scene id carried by the sender's button.
    void changeScene(eng::Ref* sender);
    // On to the level after this one (or the next of the designers' list in debug mode).
    void startNewLevel(eng::Ref* sender);
    // Opens a locked next level (taking a skip when some are left) and goes straight into it.
    void skipCurrentLevel(eng::Ref* sender);
    void createSkipOverlay();
    void showSkipOverlay(eng::Ref* sender = nullptr);
    void hideSkipOverlay();
    void showDatasOverlay(eng::Ref* sender = nullptr);
    void hideDatasOverlay();
    void preloadSFX();
    void unloadSFX();
    void playShowStar1SFX();
    void playShowStar2SFX();
    void playShowStar3SFX();
    void playSparkleStarSFX();
    void playHighScoreSFX();
    void playLoseMusic();
    // Back key: closes the skip overlay; nothing while the result shows.
    void keyBackClicked() override;

    void onEnter() override;
    void onExit() override;

    // The "EndGameScene" object of the headless driver's `state` line.
    std::string stateJson() const;
    std::string className() const override { return "EndGameScene"; }

    // Values read at creation.
    std::string WorldXML;
    std::string LevelXML;
    std::string NextLevelXML; // "" when LevelXML is the last level of its world
    int WorldID = 0;
    int LevelIndex = -1;      // position of LevelXML in its world, -1 when not listed
    int PointsCount = 0;      // this attempt's score
    int SavedPointsCount = 0; // the best score, this attempt included
    bool LevelWon = false;
    int StarsCount = 0;
    int UsedProjectilesCount = 0;
    int RemainingProjectilesCount = 0;
    bool NewLevelUnlocked = false;
    bool DebugMode = false;

    // Nodes.
    eng::Ptr<eng::Sprite> DataOverlay;
    eng::Ptr<eng::Sprite> SkipOverlay;
    eng::Ptr<eng::Label> SkipText;
    eng::Ptr<eng::Label> TitleLabel;
    eng::Ptr<eng::Label> ScoreLabel;
    eng::Ptr<eng::Sprite> HighScoreSprite;
    eng::Ptr<eng::Label> UnlockedLabel;
    eng::Ptr<Button> LevelsButton;
    eng::Ptr<Button> RestartButton;
    eng::Ptr<Button> NextButton; // null on the last level of a world
    eng::Ptr<Button> SkipButton; // null on the last level of a world
    eng::Ptr<Button> SkipBackButton;
    eng::Ptr<Button> SkipOkButton;
    eng::Ptr<eng::Sprite> Sparkles[3];
    bool SkipShown = false;
    // When the skip question or the result last came back on screen, on the engine's clock.
    double OverlayShownAt = -1e9;

  protected:
    EndGameScene() = default;
    ~EndGameScene() override = default;

  private:
    // The next or the skip button, whichever sits at its place on screen.
    bool isOffered(const Button* button) const;
    // The overlay on screen was shown too recently for its buttons to take a tap.
    bool overlaySettling() const;
};

} // namespace noctelle
