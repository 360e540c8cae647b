// The results screen: what the level left in Singleton, laid out with its entrances, the
// end-of-level analytics event, the skip of a locked next level, sounds and music, and the
// screen's view for the headless driver.
#include "game/EndGameScene.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "content/GameConstants.h"
#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/SpriteFrameCache.h"
#include "platform/AnalyticsInterface.h"
#include "ui/Button.h"
#include "ui/ButtonItem.h"

namespace noctelle {

namespace {

// Next and Skip share this spot, and isOffered compares a button's position with this same
// constant, so a button put on offer has to be placed with kNextPlace itself and not with near
// values.
const eng::Vec2 kNextPlace(1056.f, 68.f);
const eng::Vec2 kLevelsPlace(70.f, 572.f);
const eng::Vec2 kRestartPlace(70.f, 68.f);

const char* const kStarSound = "SFX/Results/sfx_chenille_choc.m4a";
const char* const kSparkleSound = "SFX/Results/sfx_sparkle_ding.m4a";
const char* const kHighScoreSound = "SFX/Results/sfx_highscore_choc.m4a";
const char* const kBadAnswerSound = "SFX/Results/sfx_bad_answer.m4a";
const char* const kWinMusic = "SFX/Score/sfx_score_gain.m4a";
const char* const kLoseMusic = "SFX/Score/sfx_score_perte.m4a";
// Key under which createScene caches the lose animation and startSoundsAndAnim finds it again one
// scheduler step later.
const char* const kLoseAnimName = "EndGameLoseAnim";
// 41 frames of 0.08 s last 3.28 s, which is also the delay before the lose music starts.
constexpr int kLoseAnimFrames = 41;
constexpr float kLoseAnimFrameTime = 0.08f;

std::string text(const std::string& key) {
    return Singleton::getInstance()->gLocalizedString(key);
}

// Falls back to an empty sprite when the picture cannot be loaded, so callers position and add the
// result without a null test.
eng::Sprite* makeSprite(const std::string& file) {
    eng::Sprite* s = eng::Sprite::create(file);
    return s ? s : eng::Sprite::create();
}

eng::Label* makeLabel(const std::string& s, float size, const eng::Vec2& position,
                      const eng::Color3B& colour = eng::Color3B(255, 255, 255)) {
    eng::Label* l = eng::Label::create(s, kFont, size);
    l->setColor(colour);
    l->setPosition(position);
    return l;
}

// The strips the panel leaves at the screen's sides, where the buttons' words go: the panel
// picture's frame is drawn from x 164 to 1012, and a word keeps 8 units from it and 4 from the
// screen's edge.
constexpr float kLeftStripMin = 4.f, kLeftStripMax = 156.f;
constexpr float kRightStripMin = 1020.f, kRightStripMax = 1132.f;
// How long the buttons of an overlay just shown take no tap: the second tap of a double tap on
// "Skip" would otherwise land on the confirmation's "OK" at the same place and spend a skip
// unread, and one on the confirmation's back button would replay the level.
constexpr double kOverlaySettleTime = 0.3;
// The buttons' endless pulse grows them to this scale around their centre, words included.
constexpr float kPulseScale = 1.05f;

// The word of a button at `place` (its centre), at height `y` on its item with vertical anchor
// `anchorY`: centred in the side strip [minX, maxX] and shrunk to fit it, however long the
// language makes it, so that even at the pulse's largest it never reaches the panel or leaves
// the screen.
void addButtonLabel(Button* button, const std::string& s, float anchorY, float y, const eng::Vec2& place,
                    float minX, float maxX) {
    if (!button || !button->getButtonItem()) return;
    ButtonItem* item = button->getButtonItem();
    // The pulse scales about `place`, so each side of the strip is divided by the scale before
    // fitting. For kNextPlace, 1056 - 36 / 1.05 gives lo = 1021.7 and 1056 + 76 / 1.05 gives hi =
    // 1128.4; scaled by 1.05 around 1056 these land back on 1020 and 1132.
    const float lo = place.x - (place.x - minX) / kPulseScale;
    const float hi = place.x + (maxX - place.x) / kPulseScale;
    // The label is a child of the item, so its screen x has to be made relative to the item's left
    // edge, taking the item as centred on `place`. With an item 100 wide at 1056, the edge is 1006
    // and the strip's middle, 1075.05, becomes 69.05.
    const float itemLeft = place.x - item->getContentSize().width / 2.f;
    eng::Label* l = makeLabel(s, 40.f, eng::Vec2((lo + hi) / 2.f - itemLeft, y));
    l->setAnchorPoint(eng::Vec2(0.5f, anchorY));
    const float width = l->getContentSize().width;
    // Only shrinks: a word that already fits keeps its 40 point size, and a longer one is scaled
    // to exactly the strip's width.
    if (width > hi - lo) l->setScale((hi - lo) / width);
    item->addChild(l);
}

// Reads the destination scene id a button's item carries. A null sender, or one that is not a
// ButtonItem, fails the cast and yields `fallback`.
int intParamOf(eng::Ref* sender, int fallback) {
    if (auto* item = dynamic_cast<ButtonItem*>(sender)) return item->getIntParam();
    return fallback;
}

const char* yesNo(bool b) {
    return b ? "YES" : "NO";
}

} // namespace

// ---- creation ---------------------------------------------------------------------------------

EndGameScene* EndGameScene::create() {
    // The new layer is owned here until init has run: a failure releases it and returns null, a
    // success hands it to the autorelease pool, so a caller that wants to keep it must retain it
    // or add it to a parent.
    auto* layer = new EndGameScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    return eng::autoreleased(layer);
}

// Gives back a scene even when the layer could not be made; it is then simply empty.
eng::Scene* EndGameScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (EndGameScene* layer = EndGameScene::create()) s->addChild(layer);
    return s;
}

// Copies the level's outcome out of Singleton once, and the rest of the screen works from these
// copies. The order matters: preloadSFX and createScene both branch on LevelWon, and createScene
// also needs the world, level and score fields, so all of them are filled first.
bool EndGameScene::init() {
    setTouchEnabled(true);
    setKeypadEnabled(true);

    Singleton* state = Singleton::getInstance();
    WorldXML = state->getWorldXML();
    LevelXML = state->getLevelXML();
    // When the world is not in the catalogue, WorldID, LevelIndex and NextLevelXML keep their
    // initial values. createScene takes an empty NextLevelXML to mean that there is nothing to go
    // on to.
    if (WorldObject* world = WorldTable::sharedWorldTable()->getWorldWithXMLName(WorldXML)) {
        WorldID = world->getWorldID();
        LevelIndex = world->getIndexOfLevel(LevelXML);
        // A level its world does not list has no next level.
        if (LevelIndex >= 0) NextLevelXML = world->getLevelAtIndex(LevelIndex + 1);
    }
    PointsCount = state->getIGPointsCount();
    SavedPointsCount = state->getSavedPointsCount(LevelXML);
    LevelWon = state->getLevelWon();
    StarsCount = state->getIGStarsCount();
    UsedProjectilesCount = state->getIGUsedProjectilesCount();
    RemainingProjectilesCount = state->getIGRemainingProjectilesCount();
    NewLevelUnlocked = state->getNewLevelUnlocked();
    DebugMode = state->getDebugMode();

    preloadSFX();
    createScene();
    // Left to the scheduler instead of being called here, so that it runs after init is over. On a
    // loss it depends on the animation createScene has just put in the cache.
    scheduleOnce(
        "startSoundsAndAnim", [this](float) { startSoundsAndAnim(); }, 0.f);
    return true;
}

// Builds the whole screen for either outcome. What must vanish behind the skip confirmation hangs
// under DataOverlay, which is moved away as one piece; the backdrop, the title and the stars are
// children of the layer itself and do not move with it.
void EndGameScene::createScene() {
    Singleton* state = Singleton::getInstance();

    DataOverlay = makeSprite("GFX/Common/ct_pixel_blank.png");
    DataOverlay->setPosition(eng::Vec2(0.f, 0.f));
    addChild(DataOverlay);
    // Debug mode and a last level both return early further down, so these start out null and
    // later code tests them before use.
    NextButton.reset();
    SkipButton.reset();
    SkipShown = false;

    // The end-of-level event.
    {
        char levelId[64];
        // Levels are numbered from 1 in the event: WorldID 3 with LevelIndex 4 gives
        // "World_3_Level_5".
        std::snprintf(levelId, sizeof levelId, "World_%i_Level_%i", WorldID, LevelIndex + 1);
        std::string params = AnalyticsInterface::firstParam("LEVEL", levelId);
        if (LevelWon) {
            params = AnalyticsInterface::addParam(params, "STATUS", "WIN");
            params = AnalyticsInterface::addParam(params, "STARS", StarsCount);
            params = AnalyticsInterface::addParam(params, "APPLES_USED", UsedProjectilesCount);
            params = AnalyticsInterface::addParam(params, "UNLOCK_NEXT", yesNo(NewLevelUnlocked));
            // A high score is recognised by this run's points being equal to the saved record, so
            // matching an older record counts as one too. The badge further down and stateJson use
            // the same comparison.
            params =
                AnalyticsInterface::addParam(params, "HIGH_SCORE", yesNo(PointsCount == SavedPointsCount));
        } else {
            const bool nextLocked = NextLevelXML.empty() || state->getSavedLevelStatus(NextLevelXML) == 0;
            params = AnalyticsInterface::addParam(params, "STATUS", "LOSE");
            params = AnalyticsInterface::addParam(params, "LOSE_SKIP", yesNo(nextLocked));
        }
        AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam("END_LEVEL_" + LevelXML, params);
        if (LevelWon && NewLevelUnlocked) {
            // The level end saved it with its other records; written here only when it did not.
            char key[64];
            // The value stored is the 1-based number of the level just opened: winning at
            // LevelIndex 4, the fifth level, stores 6. Comparing first spares a write and a flush
            // when the record is already right.
            std::snprintf(key, sizeof key, "lastLevelUnlockedInWorld%i", WorldID);
            eng::SettingsStore& store = eng::SettingsStore::instance();
            if (store.getInt(key) != LevelIndex + 2) {
                store.setInt(key, LevelIndex + 2);
                store.flush();
            }
        }
    }

    // Backdrop and title.
    std::string title;
    // Debug mode shows the raw world and level names and no backdrop; a normal run leaves the
    // title label empty.
    if (DebugMode) {
        title = WorldXML + " - " + LevelXML;
    } else {
        eng::Sprite* bg = makeSprite("GFX/Common/bg_common.png");
        bg->setPosition(eng::Vec2(568.f, 320.f));
        // DataOverlay is already a child at this point, so the backdrop and its frame need a
        // negative z order to be drawn behind it.
        addChild(bg, -1);
        eng::Sprite* frame = makeSprite("GFX/RESULTS/ct_overlay.png");
        frame->setPosition(eng::Vec2(588.f, 320.f));
        addChild(frame, -1);
    }
    TitleLabel = makeLabel(title, 50.f, eng::Vec2(568.f, 580.f));
    addChild(TitleLabel);

    // Subtitle with its shadow.
    const std::string subtitle = text(LevelWon ? "endGameWinSubtitle" : "endGameLoseSubtitle");
    eng::SoundEngine::shared().preloadBackgroundMusic(LevelWon ? kWinMusic : kLoseMusic);
    // Sizes and heights keep every text inside the panel's gold border and clear of the others,
    // in both languages (the subtitle's accents, "Oops!"'s descender, the lose picture below).
    eng::Label* shadow = makeLabel(subtitle, 130.f, eng::Vec2(598.f, 500.f), eng::Color3B(0, 0, 0));
    // The half transparent black copy sits 10 units right of and below the blue text, and is added
    // first so that it is drawn underneath.
    shadow->setOpacity(128);
    DataOverlay->addChild(shadow);
    Singleton::animateIn(shadow, 0, 0.3f);
    eng::Label* sub = makeLabel(subtitle, 130.f, eng::Vec2(588.f, 510.f), eng::Color3B(35, 144, 237));
    DataOverlay->addChild(sub);
    Singleton::animateIn(sub, 0, 0.3f);

    // Base time for the buttons: their entrances are given d + 0.5 and their pulse starts at d +
    // 1. A win raises d to 1.5, giving 2.0 and 2.5 s, so that they follow the score; a loss keeps
    // 1, giving 1.5 and 2.0 s.
    float d = 1.f;
    if (LevelWon) {
        createStars();
        std::string scoreLine;
        if (DebugMode) {
            scoreLine = formatInts(text("endGameProjectileUsedCount"), {UsedProjectilesCount}) +
                        formatInts(text("endGameRemainingProjectileCount"), {RemainingProjectilesCount});
        } else {
            if (NewLevelUnlocked) {
                // Two centred lines in the panel's free corner left of the stars, inside the
                // gold border: along the panel's lower edge it read as a caption of the
                // background, not of the result.
                UnlockedLabel =
                    eng::Label::create(formatInts(text("endGameLevelUnlocked"), {LevelIndex + 2}), kFont,
                                       38.f, eng::Size(224.f, 0.f), eng::TextAlignment::Center);
                UnlockedLabel->setPosition(eng::Vec2(302.f, 180.f));
                DataOverlay->addChild(UnlockedLabel);
                Singleton::animateIn(UnlockedLabel, 6, 2.f);
            }
            scoreLine = formatInts(text("endGameScoreFormat"), {PointsCount});
        }
        if (PointsCount == SavedPointsCount) {
            HighScoreSprite = makeSprite("GFX/RESULTS/ct_high_score.png");
            HighScoreSprite->setPosition(eng::Vec2(982.f, 388.f));
            DataOverlay->addChild(HighScoreSprite);
            Singleton::animateIn(HighScoreSprite, 6, 1.5f);
            // A quarter of a second after the 1.5 given to the badge's entrance.
            scheduleOnce(
                "playHighScoreSFX", [this](float) { playHighScoreSFX(); }, 1.75f);
        }
        eng::Label* scoreTitle = makeLabel(text("endGameScore"), 64.f, eng::Vec2(588.f, 425.f));
        DataOverlay->addChild(scoreTitle);
        Singleton::animateIn(scoreTitle, 0, 1.5f);
        ScoreLabel = makeLabel(scoreLine, 110.f, eng::Vec2(588.f, 338.f));
        DataOverlay->addChild(ScoreLabel);
        Singleton::animateIn(ScoreLabel, 0, 1.5f);
        d = 1.5f;
    } else {
        eng::Label* desc = makeLabel(text("endGameLoseDesc"), 56.f, eng::Vec2(568.f, 368.f));
        DataOverlay->addChild(desc);
        Singleton::animateIn(desc, 0, 1.f);

        eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
        frames.addSpriteFramesWithFile("GFX/RESULTS/Score_perdu.plist");
        std::vector<eng::SpriteFrame*> list;
        // Frame names count from 1 with four digits, "Score_perdu.0001.png" up to
        // "Score_perdu.0041.png". A frame the sheet lacks is left out, so the list may be shorter
        // than 41 or even empty, which startSoundsAndAnim checks before playing it.
        for (int k = 1; k <= kLoseAnimFrames; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "Score_perdu.%04d.png", k);
            if (eng::SpriteFrame* f = frames.spriteFrameByName(name)) list.push_back(f);
        }
        eng::Animation* anim = eng::Animation::createWithSpriteFrames(list, kLoseAnimFrameTime);
        // The sprite that plays this starts without a picture, so restoring its original frame
        // would blank it at the end; this way the last frame stays on screen.
        anim->setRestoreOriginalFrame(false);
        eng::AnimationCache::instance().addAnimation(anim, kLoseAnimName);
        d = 1.f;
    }

    // Levels and replay.
    LevelsButton = Button::buttonWithImage(
        "GFX/Common/bt_lvl", this,
        [this](eng::Ref* s) {
            if (!overlaySettling()) changeScene(s);
        },
        false, kLevelsPlace);
    if (LevelsButton) {
        // The item's int parameter is the scene changeScene will go to. Debug runs return to the
        // debug list instead of the level selector.
        LevelsButton->getButtonItem()->setIntParam(DebugMode ? SceneIdDebugLevels : SceneIdLevelSelector);
        // Anchor 1 at y -2 hangs the word just below this button, which is near the top of the
        // screen. The buttons along the bottom use anchor 0 at y 115, which stands the word above
        // them.
        addButtonLabel(LevelsButton, text("levelsBT"), 1.f, -2.f, kLevelsPlace, kLeftStripMin, kLeftStripMax);
        DataOverlay->addChild(LevelsButton);
        Singleton::animateIn(LevelsButton, 8, d + 0.5f);
    }
    RestartButton = Button::buttonWithImage(
        "GFX/Common/bt_reload", this,
        [this](eng::Ref* s) {
            if (!overlaySettling()) changeScene(s);
        },
        false, kRestartPlace);
    if (RestartButton) {
        RestartButton->getButtonItem()->setIntParam(SceneIdLevel);
        addButtonLabel(RestartButton, text("restartBT"), 0.f, 115.f, kRestartPlace, kLeftStripMin,
                       kLeftStripMax);
        DataOverlay->addChild(RestartButton);
        Singleton::animateIn(RestartButton, 8, d + 0.5f);
    }

    if (DebugMode) {
        // The designers walk their own list of levels.
        const int index = state->getLevelsXMLIndex();
        // An index of -1 means there is no current entry in the debug list, so it is ruled out
        // before asking whether another level follows.
        if (index != -1 && state->checkHasNext(index)) {
            NextButton = Button::buttonWithImage(
                "GFX/Common/bt_next", this, [this](eng::Ref* s) { startNewLevel(s); }, false, kNextPlace);
            if (NextButton) {
                NextButton->getButtonItem()->setIntParam(SceneIdLevel);
                DataOverlay->addChild(NextButton);
            }
        }
        // Debug mode ends here: no pulse is scheduled, and neither Skip nor its confirmation is
        // created.
        return;
    }

    // Scheduled before the return for a missing next level, so that Levels and Restart still pulse
    // on a world's last level.
    scheduleOnce(
        "postAnimInBT", [this](float) { postAnimInBT(); }, d + 1.f);
    if (NextLevelXML.empty()) return;

    // Next and Skip are both created off screen, and the saved status of the next level decides
    // which one is moved to kNextPlace. Their words are laid out for kNextPlace from the start,
    // because that is where they will be seen.
    NextButton = Button::buttonWithImage(
        "GFX/Common/bt_next", this, [this](eng::Ref* s) { startNewLevel(s); }, false, kOffScreen);
    if (NextButton) {
        NextButton->getButtonItem()->setIntParam(SceneIdLevel);
        addButtonLabel(NextButton, text("nextBT"), 0.f, 115.f, kNextPlace, kRightStripMin, kRightStripMax);
        DataOverlay->addChild(NextButton);
    }
    SkipButton = Button::buttonWithImage(
        "GFX/RESULTS/bt_skip", this, [this](eng::Ref* s) { showSkipOverlay(s); }, false, kOffScreen);
    if (SkipButton) {
        addButtonLabel(SkipButton, text("skipBT"), 0.f, 115.f, kNextPlace, kRightStripMin, kRightStripMax);
        DataOverlay->addChild(SkipButton);
    }
    // After a win the next level is open; after a loss it may still be locked.
    if (state->getSavedLevelStatus(NextLevelXML) != LevelStatusLocked) {
        if (NextButton) {
            NextButton->setPosition(kNextPlace);
            Singleton::animateIn(NextButton, 8, d + 0.5f);
        }
    } else {
        if (SkipButton) {
            SkipButton->setPosition(kNextPlace);
            Singleton::animateIn(SkipButton, 8, d + 0.5f);
        }
        createSkipOverlay();
    }
}

// Lays out three empty slots, then covers the first StarsCount of them with stars arriving one
// after another. Stars get the times 1.0, 1.3 and 1.6, each with its sound 0.15 s later; with
// three stars t ends at 1.9 and the first sparkle comes at 2.2 s.
void EndGameScene::createStars() {
    static const eng::Vec2 slots[3] = {{480.f, 130.f}, {570.f, 225.f}, {670.f, 110.f}};
    static const eng::Vec2 starts[3] = {{280.f, 280.f}, {570.f, 525.f}, {870.f, 260.f}};
    const int s = StarsCount;
    float t = 1.f;
    for (int k = 0; k < 3; ++k) {
        eng::Sprite* empty = makeSprite("GFX/RESULTS/ct_no_star.png");
        empty->setPosition(slots[k]);
        addChild(empty, 1);
        Singleton::animateIn(empty, 0, 1.f);
        // An unearned slot keeps only its empty picture and does not advance t, so the sparkle
        // follows the last earned star directly.
        if (k >= s) continue;

        eng::Sprite* star = makeSprite("GFX/RESULTS/ct_star.png");
        star->setPosition(slots[k]);
        addChild(star, 2);
        Singleton::animateIn(star, 7, t, 0.3f, starts[k]);
        Singleton::animateIn(star, 13, t, 0.3f);
        // One key per star keeps the three pending sounds apart in the scheduler.
        static const char* const keys[3] = {"playShowStar1SFX", "playShowStar2SFX", "playShowStar3SFX"};
        scheduleOnce(
            keys[k],
            [this, k](float) {
                if (k == 0)
                    playShowStar1SFX();
                else if (k == 1)
                    playShowStar2SFX();
                else
                    playShowStar3SFX();
            },
            t + 0.15f);

        Sparkles[k] = makeSprite("GFX/RESULTS/ct_sparkle.png");
        Sparkles[k]->setPosition(slots[k] + eng::Vec2(-11.f, 42.f));
        // Invisible until sparkleAnim fades it in; otherwise the sparkle would show before its
        // star has arrived.
        Sparkles[k]->setOpacity(0);
        addChild(Sparkles[k], 3);
        t += 0.3f;
    }
    if (s >= 1)
        scheduleOnce(
            "sparkleAnim", [this](float) { sparkleAnim(); }, t + 0.3f);
}

// Plays one round of sparkles, then schedules itself again for as long as the screen lives. Each
// earned star starts 0.75 s after the one before, and two sequences run on it side by side: a full
// turn of 2 s with the sound, and a fade in, hold and fade out of 1.25 s.
void EndGameScene::sparkleAnim() {
    float x = 0.f;
    for (int k = 0; k < 3 && k < StarsCount; ++k) {
        eng::Sprite* sparkle = Sparkles[k];
        if (!sparkle) continue;
        sparkle->stopAllActions();
        sparkle->runAction(eng::Sequence::create({eng::DelayTime::create(x),
                                                  eng::CallFunc::create([this]() { playSparkleStarSFX(); }),
                                                  eng::RotateBy::create(2.f, 360.f)}));
        sparkle->runAction(
            eng::Sequence::create({eng::DelayTime::create(x), eng::FadeIn::create(0.25f),
                                   eng::DelayTime::create(0.75f), eng::FadeOut::create(0.25f)}));
        x += 0.75f;
    }
    // A pause of 4 to 6.97 s in steps of 0.03; a remainder of 50 gives 5.5 s. Even the shortest
    // outlasts a round of three, which ends at 1.5 + 2 = 3.5 s, so stopAllActions does not cut a
    // turn short and leave a sparkle tilted.
    const float next = 4.f + static_cast<float>(eng::random32() % 100) * 3.f / 100.f;
    // Clears the key before using it again, whether or not the entry now firing has already been
    // dropped.
    unschedule("sparkleAnim");
    scheduleOnce(
        "sparkleAnim", [this](float) { sparkleAnim(); }, next);
}

// A win only starts its looping music. A loss plays the animation on a fresh sprite in the middle
// of the screen together with the bad answer sound, and leaves its music for later.
void EndGameScene::startSoundsAndAnim() {
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    if (LevelWon) {
        sound.playBackgroundMusic(kWinMusic, true);
        return;
    }
    eng::Sprite* holder = eng::Sprite::create();
    holder->setPosition(eng::Vec2(568.f, 320.f));
    DataOverlay->addChild(holder);
    eng::Animation* anim = eng::AnimationCache::instance().animationByName(kLoseAnimName);
    if (anim && !anim->frames().empty()) holder->runAction(eng::Animate::create(anim));
    sound.playEffect(kBadAnswerSound, false);
    // The music waits for the whole animation, however many of its frames could be read.
    scheduleOnce(
        "playLoseMusic", [this](float) { playLoseMusic(); }, kLoseAnimFrames * kLoseAnimFrameTime);
}

// Starts the endless pulse on the buttons that exist. This includes whichever of Next and Skip is
// still parked off screen.
void EndGameScene::postAnimInBT() {
    for (Button* b : {LevelsButton.get(), RestartButton.get(), NextButton.get(), SkipButton.get()})
        if (b) Singleton::animateBT(b);
}

// ---- leaving ----------------------------------------------------------------------------------

void EndGameScene::changeScene(eng::Ref* sender) {
    // The destination is recorded in Singleton before the loading scene is built, and the director
    // is only ever given that loading scene. A sender without a scene id leads to the level
    // selector.
    Singleton::getInstance()->updateScenes(SceneIdResults, intParamOf(sender, SceneIdLevelSelector));
    eng::SoundEngine::shared().stopBackgroundMusic();
    eng::Director::instance().replaceScene(LoadingScene::scene());
}

// Moves Singleton on to the next level, then leaves through changeScene. The sender's item must
// carry SceneIdLevel, or the level would be selected but the level selector opened.
void EndGameScene::startNewLevel(eng::Ref* sender) {
    Singleton* state = Singleton::getInstance();
    if (DebugMode) {
        // Debug mode steps through its own list: page, index and level name all move to the entry
        // after the current one.
        const int k = state->getLevelsXMLIndex() + 1;
        state->setLevelPage(k);
        state->setLevelsXMLIndex(k);
        state->setLevelXML(state->getNextLevelXML(k));
    } else {
        state->setLevelsXMLIndex(LevelIndex + 1);
        state->setLevelXML(NextLevelXML);
    }
    changeScene(sender);
}

void EndGameScene::skipCurrentLevel(eng::Ref* sender) {
    Singleton* state = Singleton::getInstance();
    // Read before the skip is spent, so the event reports the count as it stood at the tap: with 3
    // skips it logs 3 while the stored count drops to 2.
    const int skipsLeft = state->getSkipsCount();
    eng::SettingsStore::Batch batch; // the unlock and the skip it costs land together
    // The status is tested again here, so a level that is already open is neither unlocked a
    // second time nor charged for. The event and the move to the next level happen either way.
    if (!NextLevelXML.empty() && state->getSavedLevelStatus(NextLevelXML) == LevelStatusLocked) {
        state->setNewLevelUnlocked(true);
        state->unlockLevel(NextLevelXML);
        // The skip is offered and works whatever the count; the count never goes below 0.
        if (skipsLeft > 0) state->updateSkipsCount(-1);
    }
    char first[64];
    std::snprintf(first, sizeof first, "World%i_Level=%i", WorldID, LevelIndex + 1);
    std::string params = AnalyticsInterface::addParam(first, "LEVEL", LevelXML);
    params = AnalyticsInterface::addParam(params, "SKIPS_LEFT", skipsLeft);
    AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam("END_TOUCH_SKIP_OK", params);
    startNewLevel(sender);
}

// ---- skip overlay -----------------------------------------------------------------------------

void EndGameScene::createSkipOverlay() {
    // Builds the confirmation once and parks it off screen. createScene calls this when the next
    // level is locked, and showSkipOverlay calls it again before use, where it normally returns at
    // once.
    if (SkipOverlay) return;
    SkipOverlay = makeSprite("GFX/Common/ct_pixel_blank.png");
    SkipOverlay->setPosition(kOffScreen);
    addChild(SkipOverlay);
    SkipText = makeLabel("", 50.f, eng::Vec2(568.f, 320.f));
    SkipOverlay->addChild(SkipText);
    SkipBackButton = Button::buttonWithImage(
        "GFX/Common/bt_back", this,
        [this](eng::Ref* s) {
            if (!overlaySettling()) showDatasOverlay(s);
        },
        false, eng::Vec2(70.f, 68.f));
    if (SkipBackButton) {
        SkipOverlay->addChild(SkipBackButton);
        Singleton::animateBT(SkipBackButton);
    }
    SkipOkButton = Button::buttonWithImage(
        "GFX/Common/bt_ok", this,
        [this](eng::Ref* s) {
            if (!overlaySettling()) skipCurrentLevel(s);
        },
        false, kNextPlace);
    if (SkipOkButton) {
        // Without this id, startNewLevel would end in the level selector, the fallback of
        // changeScene.
        SkipOkButton->getButtonItem()->setIntParam(SceneIdLevel);
        SkipOverlay->addChild(SkipOkButton);
        Singleton::animateBT(SkipOkButton);
    }
}

// Swaps the overlays by position instead of rebuilding them. The time is noted for
// overlaySettling, and the text is written at each showing so that it gives the current number of
// skips.
void EndGameScene::showSkipOverlay(eng::Ref*) {
    createSkipOverlay();
    hideDatasOverlay();
    SkipOverlay->setPosition(eng::Vec2(0.f, 0.f));
    SkipShown = true;
    OverlayShownAt = eng::Director::instance().elapsedTime();
    SkipText->setString(formatInts(text("skipDesc"), {Singleton::getInstance()->getSkipsCount()}));
}

void EndGameScene::hideSkipOverlay() {
    // The overlay exists only once createSkipOverlay has run, hence the null test.
    if (SkipOverlay) SkipOverlay->setPosition(kOffScreen);
    SkipShown = false;
}

void EndGameScene::showDatasOverlay(eng::Ref*) {
    hideSkipOverlay();
    DataOverlay->setPosition(eng::Vec2(0.f, 0.f));
    // Coming back counts as a new showing too, so Levels and Restart ignore taps for the same 0.3
    // s.
    OverlayShownAt = eng::Director::instance().elapsedTime();
}

void EndGameScene::hideDatasOverlay() {
    DataOverlay->setPosition(kOffScreen);
}

// The back key only closes the skip confirmation; on the results themselves it does nothing. It
// does not wait for the settling time.
void EndGameScene::keyBackClicked() {
    if (SkipShown) showDatasOverlay();
}

// ---- sounds -----------------------------------------------------------------------------------

void EndGameScene::preloadSFX() {
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    sound.preloadEffect(kHighScoreSound);
    sound.preloadEffect(kStarSound);
    sound.preloadEffect(kSparkleSound);
    // unloadSFX repeats this condition, so LevelWon must keep its value from init to onExit for
    // loads and unloads to match.
    if (!LevelWon) sound.preloadEffect(kBadAnswerSound);
}

void EndGameScene::unloadSFX() {
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    sound.unloadEffect(kHighScoreSound);
    sound.unloadEffect(kStarSound);
    sound.unloadEffect(kSparkleSound);
    if (!LevelWon) sound.unloadEffect(kBadAnswerSound);
}

void EndGameScene::playShowStar1SFX() {
    eng::SoundEngine::shared().playEffect(kStarSound, false);
}
void EndGameScene::playShowStar2SFX() {
    eng::SoundEngine::shared().playEffect(kStarSound, false);
}
void EndGameScene::playShowStar3SFX() {
    eng::SoundEngine::shared().playEffect(kStarSound, false);
}
void EndGameScene::playSparkleStarSFX() {
    eng::SoundEngine::shared().playEffect(kSparkleSound, false);
}
void EndGameScene::playHighScoreSFX() {
    eng::SoundEngine::shared().playEffect(kHighScoreSound, false);
}
void EndGameScene::playLoseMusic() {
    eng::SoundEngine::shared().playBackgroundMusic(kLoseMusic, true);
}

// ---- stage ------------------------------------------------------------------------------------

void EndGameScene::onEnter() {
    eng::Layer::onEnter();
    // The provider captures this layer, so onExit has to unregister it; a driver asking later
    // would otherwise call into a destroyed object.
    eng::DriverHooks::instance().registerStateProvider("EndGameScene", [this] { return stateJson(); });
}

void EndGameScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider("EndGameScene");
    // Effects are stopped before their sounds are unloaded. Music is not touched here, since
    // changeScene has already stopped it on the way out.
    eng::SoundEngine::shared().stopAllEffects();
    unloadSFX();
    eng::Layer::onExit();
}

// True during the first 0.3 s after either overlay was shown. Levels, Restart and both buttons of
// the confirmation drop taps while it holds.
bool EndGameScene::overlaySettling() const {
    return eng::Director::instance().elapsedTime() - OverlayShownAt < kOverlaySettleTime;
}

bool EndGameScene::isOffered(const Button* button) const {
    // An exact comparison works because the position was set from this same constant. Positions
    // are relative to the parent, so a button still counts as offered while DataOverlay is moved
    // away; SkipShown tells the two states apart.
    return button && button->getPosition() == kNextPlace;
}

// HighScore also requires a win, because on a loss the points can equal the record as well, for
// instance 0 and 0. SkipText is empty until the confirmation has been shown once.
std::string EndGameScene::stateJson() const {
    return JsonObject()
        .str("LevelXML", LevelXML)
        .str("NextLevelXML", NextLevelXML)
        .flag("LevelWon", LevelWon)
        .num("IGStarsCount", StarsCount)
        .num("IGPointsCount", PointsCount)
        .num("SavedPointsCount", SavedPointsCount)
        .flag("HighScore", LevelWon && PointsCount == SavedPointsCount)
        .flag("NewLevelUnlocked", NewLevelUnlocked)
        .flag("NextButton", isOffered(NextButton.get()))
        .flag("SkipButton", isOffered(SkipButton.get()))
        .flag("SkipShown", SkipShown)
        .str("SkipText", SkipText ? SkipText->getString() : std::string())
        .done();
}

} // namespace noctelle
