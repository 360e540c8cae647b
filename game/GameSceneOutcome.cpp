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

void GameScene::updateEndGameScore() {
    // A level may hand out any number of apples and any reference time: the bonus stops at the
    // largest score instead of wrapping round.
    const int left = saturatedInt(static_cast<long long>(ProjectileCount) - ShotsUsed);
    long long score = static_cast<long long>(Score) + static_cast<long long>(left) * kPointsPerAppleLeft;
    const float timeLeft = ReferenceTime - ElapsedTime;
    if (timeLeft > 0.f) score += static_cast<long long>(truncatedInt(timeLeft)) * kPointsPerSecondLeft;
    Score = saturatedInt(score);

    // The apple bonus floats above the owl (below it when the owl stands high); the time bonus
    // has no label of its own.
    if (left < 1) return;
    eng::Label* label =
        eng::Label::create(formatInts("%i x %i", {left, kPointsPerAppleLeft}), kFont, kLabelSize);
    label->setColor(eng::Color3B{255, 255, 255});
    label->setOpacity(0);
    eng::Vec2 at;
    if (const GameElement* player = owl()) at = sim::elementPixels(player);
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
    state->setIGRemainingProjectilesCount(ProjectileCount - ShotsUsed);
    state->setIGUsedProjectilesCount(ShotsUsed);
    state->saveUsedProjectilesCount(level, ShotsUsed, false);
    state->saveLevelStatus(level, LevelStatusWon);

    int stars = 0;
    if (ShotsUsed <= StarThresholds[2])
        stars = 3;
    else if (ShotsUsed <= StarThresholds[1])
        stars = 2;
    else if (ShotsUsed <= StarThresholds[0])
        stars = 1;
    state->setIGStarsCount(stars);
    state->saveStarsCount(level, stars, false);

    state->setIGBonusCaughtCount(BonusCaughtCount);
    state->setIGBonusCount(BonusCount);
    state->saveBonusesCaughtCount(level, BonusCaughtCount, false);

    state->setIGPointsCount(Score);
    state->savePointsCount(level, Score, false);

    // The next level of the world opens, unless it already is (or this is the world's last).
    WorldObject* world = WorldTable::sharedWorldTable()->getWorldWithXMLName(state->getWorldXML());
    if (!world) return;
    const int i = world->getIndexOfLevel(level);
    if (i < 0 || i >= world->getLevelsCount() - 1) return;
    const std::string next = world->getLevelAtIndex(i + 1);
    if (state->unlockLevel(next)) {
        state->setNewLevelUnlocked(true);
        // The number of the level just opened, saved with the rest of this end.
        eng::SettingsStore::instance().setInt(
            "lastLevelUnlockedInWorld" + std::to_string(world->getWorldID()), i + 2);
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
