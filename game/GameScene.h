// The layer that runs one level: it reads the level file, builds every element and its body,
// shows the HUD, and runs the play (aiming, contacts, the frame update, accessories, camera,
// outcome, pause and the tutorial). One header for the whole class; each concern lives in its
// own GameScene*.cpp. Built by the screen table for SceneIdLevel (normal play) and
// SceneIdTutorial (tutorial play).
#pragma once
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/ElementData.h"
#include "content/GameConstants.h"
#include "engine/Color.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Ptr.h"
#include "engine/Size.h"
#include "engine/Sprite.h"
#include "engine/Vec2.h"

namespace eng {
class Scene;
class Touch;
} // namespace eng

namespace noctelle {

class GameElement;
struct GameElementState;
class GEContactListener;
struct struct_throw;

// Screen positions of the level's edges (the camera moves them together with the element layer).
struct LevelEdges {
    float left = 0.f;
    float right = 0.f;
    float top = 0.f;
    float bottom = 0.f;
};

class GameScene : public eng::Layer {
  public:
    // =========================================================================================
    // level set-up and HUD
    // =========================================================================================
    // The level of Singleton's LevelXML, set up and started; nullptr if the layer cannot be made.
    static GameScene* create();
    // A scene holding one GameScene.
    static eng::Scene* scene();
    bool init();

    // Members and Singleton in-game values to their start values, the arrays, the scene graph,
    // the constants and the four shared animations.
    void initDatasScene();
    // HUD: background, pause and sound buttons, times sign, apple counter; the stored sound state.
    void createInterface();
    // Finds the owl and puts the owl touch zone where the apples will wait.
    void createPlayerStuff();
    // First element of type 1 (owl) / 2 (apple) from index 0, -1 when none.
    int getPlayerIndex() const;
    int getProjectileIndex() const;
    // The element at index i of Elements; nullptr when i is out of range. Every index the play
    // keeps (owl, apple, selection, nuisances, records) is read through it.
    GameElement* elementAt(int i) const;
    // The owl (PlayerIndex) and the apple in play (ProjectileIndex); nullptr when there is none.
    GameElement* owl() const { return elementAt(PlayerIndex); }
    GameElement* currentApple() const { return elementAt(ProjectileIndex); }
    // Starts play once: idle animations, level help panel, frame update, apple icon, first apple.
    void startGame();
    // startGame, then allowTouch.
    void endShowElements();
    void allowTouch() { TouchAllowed = true; }
    // "%i" of the apples left, never below 0.
    void updateProjectileCountLabel();
    // The sound toggle: volumes, which button shows, the stored "soundIsDisabled".
    void enableSound(eng::Ref* sender = nullptr);
    void disableSound(eng::Ref* sender = nullptr);
    // Sound effects of the level (and the world's ambient music, started looping).
    void preloadSFX();
    void unloadSFX();
    // On stage the level answers the headless driver's `state` under "level".
    void onEnter() override;
    // Stops the effects, unloads them and releases the level.
    void onExit() override;
    // Empties the arrays and destroys the world with its bodies and its contact listener, the
    // elements' links to their bodies first. Leaving the stage and the destructor both end here.
    void releaseLevel();

    // The "level" object of the headless driver's `state` line.
    std::string stateJson() const;

    // =========================================================================================
    // level loading
    // =========================================================================================
    // Loads the level named by Singleton's LevelXML (the downloaded copy first), creates its
    // elements and background, then physics, the owl, a restart's accessories and the tutorial.
    void readLevelXML();
    // Copy of text with every `from` replaced by `to`.
    static std::string replaceString(const std::string& text, const std::string& from, const std::string& to);

    // =========================================================================================
    // element loading
    // =========================================================================================
    // Builds one element from its element file, adds it to the element layer and to Elements.
    // False, and nothing created, when the file cannot be read or holds no element, or when its
    // body could not be made safe (said once on stderr, naming the file and the body).
    bool initNewElementWithXML(const std::string& file);
    // Says on stderr, once per level and file, that an element of `file` is left out and why.
    void reportLeftOut(const std::string& file, const std::string& why);
    // A decor picture from an element file, in the element layer; nullptr when unreadable.
    eng::Sprite* initNewDecorWithXML(const std::string& file);
    // Hit points of the file plus those of its "NextXML" chain (each file counted once).
    float getTotalHitPoints(const std::string& file);

    // =========================================================================================
    // physics. Bodies are created, destroyed, retyped, shown, hidden or moved only outside a
    // world step: during one (a contact callback) Box2D would abort. The contact listener only
    // records; the frame update acts on the records. Every call below that changes bodies
    // refuses, with a message, while the world is locked (bodiesLocked).
    // =========================================================================================
    // True, with a message naming `what`, while the world is inside a step.
    bool bodiesLocked(const char* what) const;
    // The world with the level's gravity, one body per element, the contact listener.
    void initLevelPhysics();
    // One element's body from its shape file; angle clamped into its thrower limits.
    void initElementPhysics(GameElement* element);
    // The next apple beside the owl, unless one waits, all are used or there is no owl.
    void createNewProjectile();
    // GEVisible, the body's active state and the sprite's visibility together.
    void makeVisible(GameElement* element, bool visible);
    // Takes the element at `index` out of the level being set up: hidden, inert, parked, no
    // longer counted as a nuisance.
    void leaveOut(int index);
    // One world step of dt (8 velocity, 3 position iterations), then bodies copied to sprites.
    void stepPhysics(float dt);
    // Linear impulse at the centre of mass of a dynamic body (waking it); nothing otherwise.
    void applyImpulse(GameElement* element, const b2Vec2& impulse);

    // =========================================================================================
    // contacts and damage
    // =========================================================================================
    // Destroys an element whose damage reached its hit points (with points), or a stopped or
    // vanished apple (without); once per frame for every activated element.
    void checkElementsDamages(GameElement* element, int index);
    // The same on the element's state record (what the frame update walks).
    void checkElementsDamages(GameElementState& state, int index);
    // Takes an element out of play, once.
    void destroyElem(int index);

    // =========================================================================================
    // frame update
    // =========================================================================================
    // The per-frame update, scheduled by startGame.
    void update(float dt) override;
    void checkProjectilePos();
    void checkNuisanceStatus();
    void updateProjectileCollisionStatus(GameElement* apple);
    void updateElementLifeTime(GameElement* apple, float dt);
    void destroyProjectileFail(int index);
    void resetProjectile(GameElement* element, int index);
    void deactivateAllProjectiles();
    void startEndGame();
    // Playfield bounds for a point in element-layer pixels: on screen is the view; out of bounds
    // and under the lower limit are the level's own edges (its camera bounds), wherever the
    // camera stands.
    bool isElemOnScreen(const eng::Vec2& p) const;
    bool isElemOutOfBounds(const eng::Vec2& p) const;
    bool isElemUnderMinLimit(const eng::Vec2& p) const;
    // The level's edges in element-layer pixels, at least as large as the view.
    LevelEdges levelEdges() const;

    // =========================================================================================
    // accessories and triggers
    // =========================================================================================
    bool checkCollisionWithAccessories(GameElement* apple);
    void startThrowEffect(GameElement* apple);
    void startWarpEffect(GameElement* apple);
    // The re-throw, after the accessory's hold time.
    void throwElem(eng::Node* sender, GameElement* apple);
    // Releases the apple (BusyThrowing false) one frame after its throw.
    void endThrowElem(eng::Node* sender, GameElement* apple);
    void startCollisionEffects(GameElement* element, int index);
    void startTriggerEffect(GameElement* trigger);
    // One frame of a scripted movement.
    void updateElementPosition(GameElement* element, float dt);
    // Both activated and some fixture of a overlaps some fixture of b.
    bool checkOverlap(GameElement* a, GameElement* b) const;
    // Index in Elements of the last element with that GELevelIndex, -1 when none.
    int getElemWithLevelIndex(int levelIndex) const;

    // =========================================================================================
    // animations and sounds
    // =========================================================================================
    void startElementsWaitAnim();
    void runElementWaitAnim(eng::Node* sender, GameElement* element);
    void runElementCollisionAnim(eng::Node* sender, GameElement* element);
    void runElementWinAnim(eng::Node* sender, GameElement* element);
    void runElementLoseAnim(eng::Node* sender, GameElement* element);
    void startByeNuisanceEffect(eng::Node* sender, GameElement* element);
    void runElementSparkAnim(eng::Node* sender, GameElement* element);
    // Element sound of a kind (a SoundKind: happy, sad, noise, col, dead); its id, 0 when none.
    int playSFX(const std::string& name, int kind, bool loop);
    // The sound of an animation for an element (stopping its previous one); its id.
    int playAnimSFX(const std::string& animationName, GameElement* element);
    void createParticlesOnProjectile(GameElement* apple);
    void updateParticles(GameElement* apple);

    // =========================================================================================
    // aiming and shooting
    // =========================================================================================
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    void checkElemSelected();
    void showAimingArrow();
    void hideAimingArrow();
    void updateAimingArrow(const eng::Vec2& point);
    void showAimingPlayer();
    void hideAimingPlayer();
    void updateAimingPlayer(float dx);
    void showPowerGauge();
    void hidePowerGauge();
    void updatePowerGauge();
    // Degrees in [0, 360).
    float getRealAngle(float radians) const;
    float getShootPowerValue() const;
    void shootProjectile();
    // The owl's throw animation ("player_shooting"), registered at the level's first throw: its
    // sheet is decoded in the background once the level's first frames are drawn.
    void registerShootAnimation();
    void resumePlayerDefaultStatus(eng::Node* sender = nullptr);

    // =========================================================================================
    // accessory editing
    // =========================================================================================
    void showElementParams();
    void hideElementParams();
    void updateElementParamsButtons();
    void changeElementAngle(const eng::Vec2& finger);
    void changeElementPower(const eng::Vec2& finger);
    // Applies the accessory records kept across a restart.
    void initAccessoriesDatas();
    // Records every thrower's power and body angle, in index order, for the restart to re-apply.
    void saveAccessoriesDatas();
    // The value nearest to `value` among first, first + notch, ... not above last (the lower one
    // on a tie; below the series: first). A notch of zero or less leaves the value as it is.
    static float snapToNotch(float value, float first, float notch, float last);
    // A thrower's angle held to its limits (MinAngle the upper radian limit, MaxAngle the lower
    // one; an unset limit holds nothing) and snapped to its nearest notch (AngleDelta from -2 pi)
    // that lies within them: how the player's edits, a restart's records and the lab set it.
    static float snapAngleWithinLimits(float angle, const struct_throw& t);
    // Bar height (0 to 100) and colour step (index into PowerColours) of a thrower's power.
    struct PowerStep {
        float height = 0.f;
        int step = 0;
    };
    PowerStep getPowerStep(float power) const;

    // =========================================================================================
    // camera
    // =========================================================================================
    // Pans by (dx, dy), clamped to the level's edges; the background follows by ParallaxRatio.
    void updateCameraPos(float dx, float dy);

    // =========================================================================================
    // outcome and scoring
    // =========================================================================================
    void showTempScore(int points, const eng::Vec2& position, float delay);
    void updateEndGameDatas();
    void saveOutcomeOnce(); // updateEndGameDatas, the first time it is asked for in an attempt
    // The win's records in the store the moment the last pest is gone, before the end (which
    // waits for debris and the pest's fall) writes the final ones: a kill meanwhile keeps the win.
    // Once per attempt; nothing in the tutorial, on a loss or after the end's save.
    void saveWinAtOnce();
    void updateEndGameScore();
    long long winBonus() const; // what the end adds to Score: apples left and seconds to spare
    int winStars() const;       // the stars of a win with ShotsUsed apples
    void showResultsScene();
    // Call-backs of the floating score labels.
    void fadeInLabel(eng::Node* label);
    void fadeOutLabel(eng::Node* label);
    void removeLabel(eng::Node* label);

    // =========================================================================================
    // pause, restart, lose sequence
    // =========================================================================================
    // Makes the overlay's root, off screen; its nodes wait for its first show (buildPauseOverlay).
    void createPauseOverlay();
    // Makes the overlay's nodes in its root, once: at its first show.
    void buildPauseOverlay();
    // The pictures of the overlay's nodes that exist.
    static std::vector<std::string> pauseOverlayPictures();
    // Pictures the level shows only at its first throw or pause (the shoot sheet's, the
    // overlay's), named at the build and handed to a background decoding on the level's
    // kFirstUseDecodeFrame-th frame on stage, so that their first use finds them decoded.
    void decodeFirstUsePictures();
    void showPauseOverlay(eng::Ref* sender = nullptr);
    void hidePauseOverlay(eng::Ref* sender = nullptr);
    void keyBackClicked() override;
    void restartLevel(eng::Ref* sender);
    void exitLevel(eng::Ref* sender);
    void changeScene(eng::Ref* sender);
    // Names the drawn lose variant's pictures to the background decoding (the lose sequence has
    // begun; its pictures are first shown once the owl's lose animation ends).
    void prefetchLoseSequence();
    // Reads the shape file of a lose piece into the shape cache, unless it is there already.
    void readPieceShapes(const std::string& piece);
    void createNoctellageELements();
    void initNoctellageElementPhysics(GameElement* piece);
    void startNoctellage();

    // =========================================================================================
    // tutorial: the play calls these hooks at its moments; the steps, their codes and what
    // moves them on stay in GameSceneTutorial.cpp. In normal play the hooks do nothing.
    // =========================================================================================
    // Whether this level runs in tutorial play (GameMode), and the scene id it was built for.
    bool isTutorialPlay() const;
    int playSceneId() const;
    void tutorialLevelRead();             // the level's elements and physics are built
    bool tutorialHoldsFirstApple() const; // true: no apple nor counter until the tutorial asks
    void tutorialAimStarted();            // a touch took the waiting apple
    void tutorialAimMoved();              // the aim moved out of the dead zone (or within it)
    void tutorialAppleThrown();           // an apple was thrown and counted
    void tutorialAppleGone();             // a thrown apple left play
    void tutorialNuisanceDestroyed();     // a nuisance was taken out of play
    bool tutorialEndsPlay();              // play is over; true when the tutorial takes the end
    // Builds the tutorial nodes (off screen) and the first step of the current tutorial level.
    void createTutoDatas();
    void startNewTutoStep();
    void changeTutoStep(eng::Ref* sender = nullptr);
    bool checkTutoStepValidated();
    void checkRestartTutoStep();
    void startEndTuto();
    void resetScene();
    void showLevelTuto();
    void hideLevelTuto();

    std::string className() const override { return "GameScene"; }

    // =========================================================================================
    // members: the level and its elements
    // =========================================================================================
    std::vector<eng::Ptr<GameElement>> Elements;          // index here = node tag = level index
    std::vector<int> NuisanceIndexes;                     // indexes in Elements of the nuisances
    std::vector<eng::Ptr<GameElement>> NoctellagePieces;  // pieces of the lose burst
    std::vector<eng::Ptr<eng::Node>> ProjectileParticles; // the apples' emitters, by creation
    // The state record of each element of Elements, at the same index: the frame update walks
    // these side by side instead of reaching into every element. elementStates() answers the
    // list, made again should Elements have been changed without it.
    std::vector<GameElementState*> ElementStates;
    const std::vector<GameElementState*>& elementStates();
    // (apple, accessory) pairs thrown and waiting for endThrowElem.
    std::vector<std::pair<eng::Ptr<GameElement>, eng::Ptr<GameElement>>> ThrowPairs;
    // Nuisances waiting for their first idle animation at the start of play.
    std::vector<eng::Ptr<GameElement>> WaitingNuisances;
    // Floating score labels still on screen.
    std::vector<eng::Ptr<eng::Node>> ScoreLabels;

    // What this level has read already: each element file is read once however many times the
    // level places it (apples included), and each animation registered once (name -> what was
    // registered under it last).
    std::map<std::string, ElementData> ElementFilesRead;
    std::map<std::string, std::string> AnimationsRegistered;
    // Element sounds looked up already (path -> a file of it exists): a level of thousands of
    // elements plays a hit sound many times a frame, and sound files do not change while the
    // game runs.
    std::map<std::string, bool> SoundFilesFound;
    bool elementSoundFound(const std::string& path);
    // The same by animation name (name -> the sound's full path, "" for none).
    std::unordered_map<std::string, std::string> AnimationSoundPaths;
    // Element files left out of this level (a body Box2D cannot be given), each said once.
    std::map<std::string, std::string> ElementFilesLeftOut;

    std::string LevelName;
    float LevelHeight = -1.f;
    float LevelWidth = -1.f;
    eng::Size BackgroundSize;
    eng::Vec2 BackgroundHome;
    eng::Vec2 ParallaxRatio;
    LevelEdges CameraBounds;
    b2Vec2 Gravity{0.f, -8.f};
    int StarThresholds[3] = {3, 3, 3};
    float ReferenceTime = 120.f;
    int LevelTutorial = 0;

    // =========================================================================================
    // members: play state
    // =========================================================================================
    int PlayerIndex = -1;
    int ProjectileIndex = -1;
    int ProjectileCount = 3;
    int ShotsUsed = 0;
    bool ProjectileRight = true;
    bool ProjectileReady = false;
    bool SimulationRunning = false;
    bool LevelOver = false;
    bool LevelWon = false;
    bool EndReady = false;
    bool OutcomeSaved = false;       // the end's records are in the store (once per attempt)
    bool WinSaved = false;           // the win's records went to the store before the end
    bool WinOpenedNextLevel = false; // ... and that save is the one that opened the next level
    int WinSavedPoints = 0;          // the points it saved
    int PointsBeforeWin = 0;         // the level's stored best points before it
    bool ImpactElementsMoving = false;
    bool TimerRunning = false;
    float ElapsedTime = 0.f;
    float EndWaitTime = 0.f; // seconds since LevelOver
    int Score = 0;
    int BonusCount = 0;        // bonuses present; nothing adds to it
    int BonusCaughtCount = 0;  // bonuses caught; nothing adds to it
    int MobileSoundId = -1;    // looping sound of moving platforms
    int CollisionSoundId = -1; // last hit sound

    // touches, aiming, editing
    bool TouchAllowed = false;
    // When the scene came on stage, on the engine's clock (never, off stage): a touch in its
    // first moments, the second tap of a double tap on the screen before ("Next", a level icon),
    // does not close the level's help panel before it is seen.
    double OnStageSince = -1e9;
    GameTouchMode TouchMode = TouchModeNone;
    bool TouchActive = false;
    bool AimingInProgress = false;
    bool PauseShown = false;
    // The pause and sound buttons are off screen for good (first-boot tutorial, play over): the
    // pause overlay does not bring them back when it closes.
    bool HudButtonsHidden = false;
    int TutorialStep = 0;
    bool TutorialBlocksTouch = false;
    float PowerPercent = 0.f;
    eng::Vec2 LastTouch = kOffScreen;
    int SelectedElementIndex = -1;
    float AimDistance = 0.f;
    float AimAngle = 0.f;
    float AimRawDistanceX = 0.f; // finger to apple, as last measured while aiming
    float AimRawDistanceY = 0.f;

    // what waits for its first use
    static constexpr int kFirstUseDecodeFrame = 3;
    std::vector<std::string> FirstUsePictures;
    int FramesOnStage = 0;
    bool ShootAnimationRegistered = false;
    bool PauseOverlayBuilt = false;

    // lose sequence
    int LoseVariantKind = 0; // 0 animation, else pieces
    int LoseVariantIndex = 0;

    // constants of aiming and editing, set here once
    float PlayerTiltFactor = 1.f / 3.f;
    float GaugeScale = 0.49285713f;
    float GaugeOffset = 0.f;
    float PowerToPercentFactor = 50.f;
    float PowerToPercentOffset = -50.f;
    float PercentToGaugeFactor = 0.396f;
    float PercentToGaugeOffset = 1.f;
    float ShotPowerMin = 1.f;
    float ShotPowerMax = 5.f;
    float ShotPowerSlope = 1.f / 70.f;
    float ShotPowerOffset = 1.f;
    // The ten colours of the power steps, weakest first (gauge, editing panel, thrower lamps).
    eng::Color3B PowerColours[10] = {
        {63, 212, 244}, {63, 153, 244}, {31, 90, 163},  {111, 163, 31}, {150, 203, 49},
        {194, 241, 54}, {245, 255, 7},  {255, 148, 22}, {253, 100, 36}, {251, 77, 42},
    };
    // The tag of an editable thrower's power lamp among its children.
    static constexpr int kPowerLampTag = 1;

    // =========================================================================================
    // members: physics (the world owns every body; destroyed when the scene leaves the stage)
    // =========================================================================================
    std::unique_ptr<b2World> PhysicsWorld;
    std::unique_ptr<GEContactListener> ContactListener;

    // =========================================================================================
    // members: nodes (all retained here and by the scene graph)
    // =========================================================================================
    eng::Ptr<eng::Sprite> HudLayer;         // scene, 5
    eng::Ptr<eng::Sprite> WorldRoot;        // scene, 0
    eng::Ptr<eng::Sprite> ElementLayer;     // WorldRoot; the camera moves it
    eng::Ptr<eng::Sprite> BackgroundSprite; // WorldRoot, -5

    // element layer: aiming
    eng::Ptr<eng::Sprite> LastShotArrow;
    eng::Ptr<eng::Sprite> AimingArrow;
    eng::Ptr<eng::Sprite> OffScreenMarker;
    eng::Ptr<eng::Sprite> PlayerTouchZone;
    eng::Ptr<eng::Sprite> PlayerContainer;
    eng::Ptr<eng::Sprite> PlayerBody;
    eng::Ptr<eng::Sprite> PlayerFixedFoot;
    eng::Ptr<eng::Sprite> PlayerThrowFoot;
    eng::Ptr<eng::Sprite> LastShotGauge;
    eng::Ptr<eng::Sprite> PowerGauge;

    // element layer: accessory panel
    eng::Ptr<eng::Sprite> AccessoryPanel;
    eng::Ptr<eng::Sprite> AngleDial;
    eng::Ptr<eng::Sprite> AnglePointer;
    eng::Ptr<eng::Sprite> PowerHolder;
    eng::Ptr<eng::Sprite> PowerScale;
    eng::Ptr<eng::Sprite> PowerStartBar;
    eng::Ptr<eng::Sprite> PowerLiveBar;

    // HUD. Buttons are Button nodes (a plain node when their pictures are missing): the nodes to
    // move off screen and back; the scene id a button leads to is its ButtonItem's IntParam.
    eng::Ptr<eng::Sprite> HudBackground;
    eng::Ptr<eng::Node> PauseButton;
    eng::Ptr<eng::Node> SoundOnButton;
    eng::Ptr<eng::Node> SoundOffButton;
    eng::Ptr<eng::Sprite> AppleIcon;
    eng::Ptr<eng::Label> TimesSign;
    eng::Ptr<eng::Label> ProjectileCountLabel;

    // pause overlay
    eng::Ptr<eng::Sprite> PauseOverlay; // scene, 10
    eng::Ptr<eng::Sprite> PauseDimmer;
    eng::Ptr<eng::Sprite> PauseFrame;
    eng::Ptr<eng::Label> PauseTitle;
    eng::Ptr<eng::Label> PauseLevelLine; // not made in debug mode
    eng::Ptr<eng::Node> RestartButton;
    eng::Ptr<eng::Node> LevelsButton;
    eng::Ptr<eng::Node> ResumeButton;

    // tutorial
    eng::Ptr<eng::Sprite> TutoLayer; // scene, 8
    eng::Ptr<eng::Sprite> TutoPanel;
    eng::Ptr<eng::Label> TutoPanelText;
    eng::Ptr<eng::Node> TutoTapCatcher;
    // When the tap catcher last went up, on the engine's clock: a tap in the 0.3 s after it, the
    // second tap of a double tap ("Tutorial" on the main menu, the panel before), is not taken
    // for a player who has read the panel.
    double TutoTapShownAt = -1e9;
    eng::Ptr<eng::Sprite> TutoFinger; // element layer, 11
    eng::Ptr<eng::Sprite> TutoTrace;  // WorldRoot, -1, made at step 301
    eng::Ptr<eng::Sprite> LevelTutoPicture;

  protected:
    GameScene();
    ~GameScene() override;
};

} // namespace noctelle
