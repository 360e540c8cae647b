// How an attempt is scored and what it leaves behind: the floating points over the level, the
// bonus for apples left and for speed, the stars, the saved records of the level (kept at their
// best), the next level unlocked, and the hand-over to the results screen.
#include <cstdio>
#include <string>

#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/GameTypes.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/SimEffects.h"

namespace noctelle {

namespace {

const float kLabelSize = 50.f;
const int kPointsPerAppleLeft = 3000;
const int kPointsPerSecondLeft = 10;

// The records of a won attempt on `level`, each kept at its best, and the next level of the
// world opened unless it already is (or this is the world's last). True when this call opened it.
bool saveWinRecords(const std::string& level, int used, int stars, int caught, int points) {
    Singleton* state = Singleton::getInstance();
    state->saveUsedProjectilesCount(level, used, false);
    state->saveLevelStatus(level, LevelStatusWon);
    state->saveStarsCount(level, stars, false);
    state->saveBonusesCaughtCount(level, caught, false);
    state->savePointsCount(level, points, false);

    WorldObject* world = WorldTable::sharedWorldTable()->getWorldWithXMLName(state->getWorldXML());
    if (!world) return false;
    const int i = world->getIndexOfLevel(level);
    if (i < 0 || i >= world->getLevelsCount() - 1) return false;
    if (!state->unlockLevel(world->getLevelAtIndex(i + 1))) return false;
    // The number of the level just opened, saved with the rest.
    eng::SettingsStore::instance().setInt("lastLevelUnlockedInWorld" + std::to_string(world->getWorldID()),
                                          i + 2);
    return true;
}

} // namespace

// The label fades in (0.4 s), stays (0.4 s), fades out (0.3 s) and goes, after `delay`.
static void runScoreLabelSequence(GameScene* scene, eng::Label* label, float delay) {
    auto call = [scene](void (GameScene::*fn)(eng::Node*), eng::Label* l) {
        return eng::CallFunc::createWithNodeAndObject(
            [scene, fn](eng::Node*, eng::Ref* obj) { (scene->*fn)(static_cast<eng::Node*>(obj)); }, l);
    };
    scene->runAction(eng::Sequence::create({
        eng::DelayTime::create(delay),
        call(&GameScene::fadeInLabel, label),
        eng::DelayTime::create(0.4f),
        eng::DelayTime::create(0.4f),
        call(&GameScene::fadeOutLabel, label),
        eng::DelayTime::create(0.3f),
        call(&GameScene::removeLabel, label),
    }));
}

void GameScene::showTempScore(int points, const eng::Vec2& position, float delay) {
    // The tutorial keeps no score.
    if (isTutorialPlay()) return;
    Score = saturatedInt(static_cast<long long>(Score) + points);

    eng::Label* label = eng::Label::create(formatInts("%i", {points}), kFont, kLabelSize);
    label->setOpacity(0);
    // On the side of the element that faces the middle of the screen. The position is in the
    // element layer's pixels: the label goes there too, so that it stays over the element
    // however the camera was panned.
    const eng::Vec2 layer = ElementLayer ? ElementLayer->getPosition() : eng::Vec2(0.f, 0.f);
    const eng::Vec2 onScreen = position + layer;
    const float dx = onScreen.x > 624.f ? -30.f : 30.f;
    const float dy = onScreen.y > 320.f ? -80.f : 80.f;
    label->setPosition(position + eng::Vec2(dx, dy));
    label->setColor(points < 0 ? eng::Color3B{255, 0, 0} : eng::Color3B{255, 255, 255});
    (ElementLayer ? ElementLayer.get() : WorldRoot.get())->addChild(label, 30);
    ScoreLabels.push_back(label);
    runScoreLabelSequence(this, label, delay);
}

void GameScene::fadeInLabel(eng::Node* label) {
    if (label) label->runAction(eng::FadeIn::create(0.4f));
}

void GameScene::fadeOutLabel(eng::Node* label) {
    if (label) label->runAction(eng::FadeOut::create(0.3f));
}

void GameScene::removeLabel(eng::Node* label) {
    if (!label) return;
    eng::Ptr<eng::Node> keep(label);
    label->removeFromParent();
    for (auto it = ScoreLabels.begin(); it != ScoreLabels.end(); ++it) {
        if (it->get() == label) {
            ScoreLabels.erase(it);
            break;
        }
    }
}

long long GameScene::winBonus() const {
    // A level may hand out any number of apples and any reference time: summed wide, the score
    // that takes the bonus stops at the largest int instead of wrapping round.
    const int left = saturatedInt(static_cast<long long>(ProjectileCount) - ShotsUsed);
    long long bonus = static_cast<long long>(left) * kPointsPerAppleLeft;
    const float timeLeft = ReferenceTime - ElapsedTime;
    if (timeLeft > 0.f) bonus += static_cast<long long>(truncatedInt(timeLeft)) * kPointsPerSecondLeft;
    return bonus;
}

int GameScene::winStars() const {
    if (ShotsUsed <= StarThresholds[2]) return 3;
    if (ShotsUsed <= StarThresholds[1]) return 2;
    if (ShotsUsed <= StarThresholds[0]) return 1;
    return 0;
}

void GameScene::updateEndGameScore() {
    Score = saturatedInt(static_cast<long long>(Score) + winBonus());

    // The apple bonus floats above the owl (below it when the owl stands high); the time bonus
    // has no label of its own.
    const int left = saturatedInt(static_cast<long long>(ProjectileCount) - ShotsUsed);
    if (left < 1) return;
    eng::Label* label =
        eng::Label::create(formatInts("%i x %i", {left, kPointsPerAppleLeft}), kFont, kLabelSize);
    label->setColor(eng::Color3B{255, 255, 255});
    label->setOpacity(0);
    // The owl stands in the element layer and the label on the scene: with the view panned
    // the label goes where the owl is on screen, not over the HUD or another part of the level.
    eng::Vec2 at;
    if (const GameElement* player = owl()) at = sim::elementPixels(player);
    if (ElementLayer) at = at + ElementLayer->getPosition();
    at.y += at.y > 320.f ? -80.f : 80.f;
    label->setPosition(at);
    addChild(label, 5);
    ScoreLabels.push_back(label);
    runScoreLabelSequence(this, label, 0.f);
}

void GameScene::saveOutcomeOnce() {
    if (OutcomeSaved) return;
    OutcomeSaved = true;
    updateEndGameDatas();
}

void GameScene::saveWinAtOnce() {
    if (WinSaved || OutcomeSaved || !LevelWon || isTutorialPlay()) return;
    WinSaved = true;
    Singleton* state = Singleton::getInstance();
    const std::string level = state->getLevelXML();
    // One transaction, as the end's. Nothing here touches the score, its labels or what the
    // results read: the end still computes and shows all of it.
    eng::SettingsStore::Batch batch;
    PointsBeforeWin = state->getSavedPointsCount(level);
    WinSavedPoints = saturatedInt(static_cast<long long>(Score) + winBonus());
    WinOpenedNextLevel = saveWinRecords(level, ShotsUsed, winStars(), BonusCaughtCount, WinSavedPoints);
}

void GameScene::updateEndGameDatas() {
    Singleton* state = Singleton::getInstance();
    const std::string level = state->getLevelXML();
    // Every record of this end reaches the store in one transaction: a kill at any instant
    // leaves either all of them or the previous state, never a win without its score or unlock.
    eng::SettingsStore::Batch batch;

    if (!LevelWon) {
        // A lost attempt marks the level lost; its best stars and points stay stored.
        state->saveLevelStatus(level, LevelStatusLost);
        return;
    }

    updateEndGameScore();
    const int stars = winStars();
    state->setIGRemainingProjectilesCount(ProjectileCount - ShotsUsed);
    state->setIGUsedProjectilesCount(ShotsUsed);
    state->setIGStarsCount(stars);
    state->setIGBonusCaughtCount(BonusCaughtCount);
    state->setIGBonusCount(BonusCount);
    state->setIGPointsCount(Score);
    // The save made when the last pest went may already have opened the next level: this
    // attempt opened it all the same.
    if (saveWinRecords(level, ShotsUsed, stars, BonusCaughtCount, Score) || WinOpenedNextLevel)
        state->setNewLevelUnlocked(true);

    // An apple that came back onto the owl after the win cost points the early save did not
    // know of. The best it stored was never shown: the level keeps what it would have kept
    // without it, the better of its best before this attempt and the score the results show.
    // (A stored 0 is no result yet: the early save wrote over it whatever its points.) Only the
    // early save's own value is taken back: a better score another copy of the game saved on
    // this folder meanwhile stays.
    const bool raised = PointsBeforeWin == 0 || PointsBeforeWin < WinSavedPoints;
    if (WinSaved && raised && Score < WinSavedPoints) {
        const bool keepBefore = PointsBeforeWin != 0 && PointsBeforeWin >= Score;
        state->replacePointsCount(level, keepBefore ? PointsBeforeWin : Score, WinSavedPoints);
    }
}

void GameScene::showResultsScene() {
    Singleton* state = Singleton::getInstance();
    // The next entry into a level starts with the throwers of its file.
    state->setIGInitAccessoriesDatas(false);
    state->cleanAccessoriesDatas();
    state->setLevelWon(LevelWon);
    state->updateScenes(playSceneId(), SceneIdResults);
    eng::SoundEngine::shared().stopBackgroundMusic();
    eng::Director::instance().replaceScene(LoadingScene::scene());
}

} // namespace noctelle
