// Level scene, animations and sounds: idle loops with random pauses, hit, win and lose
// animations, the fade-out of a dead nuisance, sparks, the element sounds and the apple's trail.
#include "content/ContentPaths.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SoundEngine.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/SimEffects.h"

namespace noctelle {

namespace {

// 2.0 to 4.9 s in steps of 0.1 s between two idle animations.
float randomPause() {
    return 2.f + static_cast<float>(eng::random32() % 30) / 10.f;
}

GameElement* asElement(eng::Node* n) {
    // The cast is unchecked, so the node passed in must be a GameElement. The callbacks below meet
    // this because each runs on the element that owns the action.
    return static_cast<GameElement*>(n);
}

std::string elementSoundPath(const std::string& file) {
    return std::string(kContentGroup) + "/SFX/Elements/" + file;
}

// Shows the first frame and plays the animation once.
void showAndPlay(GameElement* e, eng::Animation* anim) {
    if (!anim) return;
    // A missing animation leaves the picture as it is, but an animation that is given needs at
    // least one frame for front().
    e->setDisplayFrame(anim->frames().front());
    e->runAction(eng::Animate::create(anim));
}

float durationOf(eng::Animation* anim) {
    // A missing animation counts as 0 s, so the sequences built on this value still run, with only
    // their pause left to wait.
    return anim ? anim->duration() : 0.f;
}

} // namespace

void GameScene::startElementsWaitAnim() {
    WaitingNuisances.clear();
    for (size_t i = 0; i < Elements.size(); ++i) {
        GameElement* e = Elements[i].get();
        if (!e) continue;
        if (e->getAnimationCount(AnimWait) > 0) {
            // Nuisances are only collected here, to be started one by one below. The spark is for
            // elements without an idle animation that have the destroyed-on-nuisance flag.
            if (e->getGEType() == GETypeNuisance)
                WaitingNuisances.push_back(e);
            else
                runElementWaitAnim(this, e);
        } else if (e->getGEDestroyedOnNuisance()) {
            runElementSparkAnim(this, e);
        }
    }
    // The nuisances wake up one after the other, 2 s apart, in a random order.
    float d = 0.f;
    while (!WaitingNuisances.empty()) {
        size_t k = eng::random32() % WaitingNuisances.size();
        // The copy keeps hold of the element, because the erase on the next line removes the slot
        // it was read from.
        eng::Ptr<GameElement> n = WaitingNuisances[k];
        WaitingNuisances.erase(WaitingNuisances.begin() + static_cast<long>(k));
        n->runAction(eng::Sequence::create(
            {eng::DelayTime::create(d),
             eng::CallFunc::createWithNode([this](eng::Node* s) { runElementWaitAnim(s, asElement(s)); })}));
        // Three nuisances start at 0, 2 and 4 s, whichever order the draw gives. Each one then
        // continues with its own random pauses.
        d += 2.f;
    }
}

// Plays one idle animation and schedules itself again, so the loop lives in the element's own
// actions. Stopping those actions ends it.
void GameScene::runElementWaitAnim(eng::Node*, GameElement* element) {
    if (!element) return;
    // Clearing first keeps a second call from stacking two loops on one element. It comes before
    // the activation test, so an element out of play is stopped too and schedules nothing more.
    element->stopAllActions();
    if (!element->getGEIsActivated() || element->getAnimationCount(AnimWait) == 0) return;
    const std::string& name = element->getRandomAnimation(AnimWait);
    eng::Animation* anim = sim::cachedAnimation(name);
    showAndPlay(element, anim);
    // This runs beside the animation, not after it, so the delay must include the animation's
    // length: 1.2 s of animation and a 2.5 s pause bring the next idle after 3.7 s.
    element->runAction(eng::Sequence::create(
        {eng::DelayTime::create(durationOf(anim) + randomPause()),
         eng::CallFunc::createWithNode([this](eng::Node* s) { runElementWaitAnim(s, asElement(s)); })}));
    if (element->getBody() && element->getBody()->IsEnabled()) playAnimSFX(name, element);
}

void GameScene::runElementCollisionAnim(eng::Node*, GameElement* element) {
    // An element without a hit animation leaves here before anything is stopped, so its idle loop
    // goes on undisturbed.
    if (!element || element->getAnimationCount(AnimCollision) == 0) return;
    const std::string& name = element->getRandomAnimation(AnimCollision);
    eng::Animation* anim = sim::cachedAnimation(name);
    // This also removes the pending call to the next idle, which is why the loop has to be
    // scheduled again below.
    element->stopAllActions();
    showAndPlay(element, anim);
    // Back to idle afterwards, for an element that has an idle loop and is still in play.
    if (element->getGEIsActivated() && element->getAnimationCount(AnimWait) > 0) {
        element->runAction(eng::Sequence::create(
            {eng::DelayTime::create(durationOf(anim)), eng::DelayTime::create(randomPause()),
             eng::CallFunc::createWithNode([this](eng::Node* s) { runElementWaitAnim(s, asElement(s)); })}));
    }
    playAnimSFX(name, element);
}

void GameScene::runElementWinAnim(eng::Node*, GameElement* element) {
    if (!element || element->getAnimationCount(AnimWin) == 0) return;
    std::string name = element->getRandomAnimation(AnimWin);
    eng::Animation* anim = sim::cachedAnimation(name);
    element->stopAllActions();
    if (anim) {
        if (element->getGEType() == GETypePlayer)
            element->runAction(eng::RepeatForever::create(eng::Animate::create(anim)));
        else
            element->runAction(eng::Animate::create(anim));
    }
    playAnimSFX(name, element);
    // The return to idle stops all actions, including the owl's endless win animation. Once the
    // level is over it is therefore not scheduled, and the owl keeps repeating her win.
    if (!LevelOver && element->getGEIsActivated() && element->getAnimationCount(AnimWait) > 0) {
        element->runAction(eng::Sequence::create(
            {eng::DelayTime::create(durationOf(anim)), eng::DelayTime::create(randomPause()),
             eng::CallFunc::createWithNode([this](eng::Node* s) { runElementWaitAnim(s, asElement(s)); })}));
    }
}

void GameScene::runElementLoseAnim(eng::Node*, GameElement* element) {
    if (!element) return;
    element->stopAllActions();
    bool nuisance = element->getGEType() == GETypeNuisance;
    // Builds a new sequence at each call, for a nuisance with or without a lose animation. The 2 s
    // run from the start of that animation, not from its end.
    auto byeLater = [this]() {
        return eng::Sequence::create(
            {eng::DelayTime::create(2.f), eng::CallFunc::createWithNode([this](eng::Node* s) {
                 startByeNuisanceEffect(s, asElement(s));
             })});
    };
    if (element->getAnimationCount(AnimLose) == 0) {
        if (nuisance) {
            element->setGEUsePhysics(false);
            element->runAction(byeLater());
        }
        return;
    }
    std::string name = element->getRandomAnimation(AnimLose);
    eng::Animation* anim = sim::cachedAnimation(name);
    if (nuisance) {
        if (anim) element->setDisplayFrame(anim->frames().front());
        element->setGEUsePhysics(false);
        if (anim) element->runAction(eng::Animate::create(anim));
        element->runAction(byeLater());
    } else {
        // The owl of a lost level: its lose animation, then it bursts into pieces.
        prefetchLoseSequence();
        // The steps run in order, so the pieces appear only when the lose animation has finished.
        element->runAction(eng::Sequence::create(
            {anim ? static_cast<eng::FiniteTimeAction*>(eng::Animate::create(anim)) : nullptr,
             eng::CallFunc::create([this]() { createNoctellageELements(); })}));
    }
    playAnimSFX(name, element);
}

void GameScene::startByeNuisanceEffect(eng::Node*, GameElement* element) {
    if (!element) return;
    // With the 2 s wait before it, the nuisance is invisible 3 s after it lost. The last step then
    // ends whatever still runs on it, such as a longer lose animation.
    element->runAction(
        eng::Sequence::create({eng::FadeOut::create(1.f),
                               eng::CallFunc::createWithNode([](eng::Node* s) { s->stopAllActions(); })}));
}

void GameScene::runElementSparkAnim(eng::Node*, GameElement* element) {
    if (!element) return;
    bool apple = element->getGEType() == GETypeProjectile;
    eng::Sprite* spark = sim::blankSprite();
    spark->setPosition(apple ? eng::Vec2(16.f, 14.f) : eng::Vec2(19.f, 21.f));
    // As a child, the spark moves with the element, at an offset in the element's own coordinates.
    // Its animation runs on the spark itself, so stopping the element's actions does not stop it.
    // Each call adds another spark.
    element->addChild(spark);
    eng::Animation* anim = sim::cachedAnimation(apple ? "AppleSparkAnim" : "SnowBallSparkAnim");
    if (anim) spark->runAction(eng::RepeatForever::create(eng::Animate::create(anim)));
}

bool GameScene::elementSoundFound(const std::string& path) {
    auto known = SoundFilesFound.find(path);
    if (known != SoundFilesFound.end()) return known->second;
    const bool found = !eng::SoundEngine::resolveSoundFile(path).empty();
    // A failed search is remembered as well, so a missing file is looked up once, and one that
    // appears later under the same path is not noticed.
    SoundFilesFound.emplace(path, found);
    return found;
}

int GameScene::playSFX(const std::string& name, int kind, bool loop) {
    // The order must follow the sound kinds from SoundKindHappy to SoundKindDead, since the offset
    // from the first picks the suffix: an offset of 3 gives "_col.m4a".
    static const char* const kSuffixes[] = {"_happy.m4a", "_sad.m4a", "_noise.m4a", "_col.m4a", "_dead.m4a"};
    std::string file = (kind >= SoundKindHappy && kind <= SoundKindDead)
                           ? name + kSuffixes[kind - SoundKindHappy]
                           : std::string();
    std::string path = elementSoundPath(file);
    // An unknown kind leaves the file name empty and is turned away before the lookup. Here 0
    // means that nothing was played.
    if (file.empty() || !elementSoundFound(path)) return 0;
    return static_cast<int>(eng::SoundEngine::shared().playEffect(path, loop));
}

// Returns the new sound's id, the element's previous id when there is nothing new to play, or -1
// without an element.
int GameScene::playAnimSFX(const std::string& animationName, GameElement* element) {
    if (!element) return -1;
    int prev = element->getGESFXId();
    if (animationName.empty()) return prev;
    // The path of the animation's sound, "" when it has none: a hit plays one every time.
    auto known = AnimationSoundPaths.find(animationName);
    if (known == AnimationSoundPaths.end()) {
        std::string path = eng::FileUtils::instance().fullPath(elementSoundPath(animationName + ".m4a"));
        known =
            AnimationSoundPaths.emplace(animationName, elementSoundFound(path) ? path : std::string()).first;
    }
    const std::string& path = known->second;
    if (path.empty()) return prev;
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    // An element keeps one animation sound at a time, so the new one cuts off the last. An
    // animation without a sound has already returned and leaves the earlier one playing.
    if (prev != -1) sound.stopEffect(static_cast<unsigned int>(prev));
    int id = static_cast<int>(sound.playEffect(path, false));
    element->setGESFXId(id);
    return id;
}

void GameScene::createParticlesOnProjectile(GameElement* apple) {
    if (!apple) return;
    // The index is taken before the trail is appended, so it is the trail's own slot: with 4
    // trails stored, this apple gets 4. Removing or reordering entries would break that link.
    apple->setGEProjParticleIndex(static_cast<int>(ProjectileParticles.size()));
    eng::ParticleSystem* trail = eng::ParticleSystem::createSun();
    trail->setPosition(sim::bodyPixels(apple));
    trail->setTag(apple->getTag());
    trail->setDuration(eng::ParticleSystem::kDurationInfinity);
    trail->setLife(0.3f);
    trail->setEmissionRate(200.f);
    trail->setStartSize(10.f);
    trail->setEndSize(10.f);
    // Particles already emitted stay where they are when the emitter moves on, which is what draws
    // a trail behind the apple.
    trail->setPositionType(eng::ParticleSystem::PositionType::Free);
    if (ElementLayer) ElementLayer->addChild(trail, 9);
    ProjectileParticles.push_back(trail);
}

void GameScene::updateParticles(GameElement* apple) {
    if (!apple) return;
    int idx = apple->getGEProjParticleIndex();
    if (idx < 0 || idx >= static_cast<int>(ProjectileParticles.size())) return;
    auto* trail = static_cast<eng::ParticleSystem*>(ProjectileParticles[idx].get());
    // stopSystem below makes the trail inactive, so later updates for an apple out of play end
    // here.
    if (!trail || !trail->isActive()) return;
    if (!apple->getGEIsActivated()) {
        trail->stopSystem();
        return;
    }
    const b2Body* body = apple->getBody();
    bool flying = apple->getGEHasBeenShot() && body &&
                  (body->GetLinearVelocity().x != 0.f || body->GetLinearVelocity().y != 0.f);
    // A resting or waiting apple gets a rate of 0 instead of a stop, so the trail stays active and
    // can emit again as soon as the apple moves.
    float rate = flying ? 200.f : 0.f;
    if (trail->getEmissionRate() != rate) trail->setEmissionRate(rate);
    trail->setPosition(sim::bodyPixels(apple));
}

} // namespace noctelle
