// The game's constants and codes, each once, with its unit and its reason: units of the world,
// the "unset" value of the content files, the layout of the level screen, the font, the scene
// ids, the touch modes of the level scene and the kinds of element sounds. The lowest header of
// the game: the content readers, the game state, the play and the screens all read it.
#pragma once
#include "engine/Vec2.h"

namespace noctelle {

// ---- units ----------------------------------------------------------------------------------

// Pixels per metre of every body.
constexpr float kPixelsPerMeter = 140.f;
// Radians to the engine's clockwise degrees: rotation = -angle * kRadToDeg.
constexpr float kRadToDeg = 57.29578f;
// Degrees to radians in single precision, as the content files have always been converted.
constexpr double kDegToRad = 0.0174532924;
// Pi in single precision, the float every angle of the play is computed with.
constexpr float kPi = 3.14159265f;

// ---- content --------------------------------------------------------------------------------

// The "unset" value of angles, points and limits in level and element files, and the place of
// every node kept out of sight (kOffScreen).
constexpr float kUnset = -4000.f;
constexpr eng::Vec2 kOffScreen(kUnset, kUnset);

// ---- layout ---------------------------------------------------------------------------------

// Every screen is laid out in these design units and fitted whole into the device's view.
constexpr float kDesignWidth = 1136.f;
constexpr float kDesignHeight = 640.f;
// The HUD strip on the left of the level screen: level x = 0 sits on its right edge, and the
// play area runs from there to the right edge of the screen (1024 units wide).
constexpr float kHudStripWidth = 112.f;

// The game's font, for every label.
constexpr const char* kFont = "BradBunR.ttf";

// ---- codes ----------------------------------------------------------------------------------

// The screens, by the id Singleton's NextSceneId and PreviousSceneId hold and every screen change
// names (LoadingScene::goToScene). The start-up maps each to its screen.
enum SceneId {
    SceneIdMainMenu = 1,
    SceneIdLevelSelector = 2,
    SceneIdLevel = 3, // the level scene in normal play
    SceneIdWorldSelector = 4,
    SceneIdResults = 5,
    SceneIdDebugElements = 6,
    SceneIdGroupSelect = 7,
    SceneIdDebugWorlds = 8,
    SceneIdDebugLevels = 9,
    SceneIdFriends = 10,
    SceneIdAbout = 11,
    SceneIdOptions = 12,
    SceneIdTutorial = 13, // the level scene in tutorial play
    SceneIdSplash = 14,
};

// What the touch that owns the level scene is doing (GameScene::TouchMode).
enum GameTouchMode {
    TouchModeNone = -1,
    TouchModeCamera = 1,  // dragging the view
    TouchModeAiming = 2,  // pulling the waiting apple
    TouchModeEditing = 4, // turning an editable thrower or setting its power
};

// The kinds of an element's sounds (GameScene::playSFX): the suffix of the sound file,
// "<element>_happy.m4a" and so on.
enum SoundKind {
    SoundKindHappy = 1,
    SoundKindSad = 2,
    SoundKindNoise = 3,
    SoundKindCollision = 4, // "_col"
    SoundKindDead = 5,
};

} // namespace noctelle
