// Empty stand-ins for the parts of the level scene that are still being written, so that the
// game links and the finished parts can be played and tested. Whoever writes the real file of
// a section deletes that section's block here in the same change.
#include "game/GEContactListener.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

// ---- contacts and damage ----------------------------------------------------------------------
void GEContactListener::BeginContact(b2Contact*) {}
void GEContactListener::EndContact(b2Contact*) {}
void GEContactListener::PreSolve(b2Contact*, const b2Manifold*) {}
void GEContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}
void GEContactListener::checkElementsStatus(GameElement*, GameElement*, float, const b2Vec2&) {}
void GameScene::checkElementsDamages(GameElement*, int) {}
void GameScene::destroyElem(int) {}

// ---- frame update -----------------------------------------------------------------------------
// Until the real update exists the world still steps, so bodies fall and settle.
void GameScene::update(float dt) { stepPhysics(dt); }
void GameScene::checkProjectilePos() {}
void GameScene::checkNuisanceStatus() {}
void GameScene::updateProjectileCollisionStatus(GameElement*) {}
void GameScene::updateElementLifeTime(GameElement*, float) {}
void GameScene::destroyProjectileFail(int) {}
void GameScene::resetProjectile(GameElement*, int) {}
void GameScene::deactivateAllProjectiles() {}
void GameScene::startEndGame() {}
void GameScene::startEndTuto() {}
bool GameScene::isElemOnScreen(const eng::Vec2&) const { return false; }
bool GameScene::isElemOutOfBounds(const eng::Vec2&) const { return false; }
bool GameScene::isElemUnderMinLimit(const eng::Vec2&) const { return false; }

// ---- accessories and triggers -----------------------------------------------------------------
bool GameScene::checkCollisionWithAccessories(GameElement*) { return false; }
void GameScene::startThrowEffect(GameElement*) {}
void GameScene::startWarpEffect(GameElement*) {}
void GameScene::throwElem(eng::Node*, GameElement*) {}
void GameScene::endThrowElem(eng::Node*, GameElement*) {}
void GameScene::startCollisionEffects(GameElement*, int) {}
void GameScene::startTriggerEffect(GameElement*) {}
void GameScene::updateElementPosition(GameElement*, float) {}
bool GameScene::checkOverlap(GameElement*, GameElement*) const { return false; }
int GameScene::getElemWithLevelIndex(int) const { return -1; }

// ---- animations and sounds --------------------------------------------------------------------
void GameScene::startElementsWaitAnim() {}
void GameScene::runElementWaitAnim(eng::Node*, GameElement*) {}
void GameScene::runElementCollisionAnim(eng::Node*, GameElement*) {}
void GameScene::runElementWinAnim(eng::Node*, GameElement*) {}
void GameScene::runElementLoseAnim(eng::Node*, GameElement*) {}
void GameScene::startByeNuisanceEffect(eng::Node*, GameElement*) {}
void GameScene::runElementSparkAnim(eng::Node*, GameElement*) {}
int GameScene::playSFX(const std::string&, int, bool) { return 0; }
int GameScene::playAnimSFX(const std::string&, GameElement*) { return -1; }
void GameScene::createParticlesOnProjectile(GameElement*) {}
void GameScene::updateParticles(GameElement*) {}

// ---- aiming and shooting ----------------------------------------------------------------------
bool GameScene::touchBegan(eng::Touch*) { return false; }
void GameScene::touchMoved(eng::Touch*) {}
void GameScene::touchEnded(eng::Touch*) {}
void GameScene::touchCancelled(eng::Touch*) {}
void GameScene::checkElemSelected() {}
void GameScene::showAimingArrow() {}
void GameScene::hideAimingArrow() {}
void GameScene::updateAimingArrow(const eng::Vec2&) {}
void GameScene::showAimingPlayer() {}
void GameScene::hideAimingPlayer() {}
void GameScene::updateAimingPlayer(float) {}
void GameScene::showPowerGauge() {}
void GameScene::hidePowerGauge() {}
void GameScene::updatePowerGauge() {}
float GameScene::getRealAngle(float) const { return 0.f; }
float GameScene::getShootPowerValue() const { return 0.f; }
void GameScene::shootProjectile() {}
void GameScene::resumePlayerDefaultStatus(eng::Node*) {}

// ---- accessory editing ------------------------------------------------------------------------
void GameScene::showElementParams() {}
void GameScene::hideElementParams() {}
void GameScene::updateElementParamsButtons() {}
void GameScene::changeElementAngle(const eng::Vec2&) {}
void GameScene::changeElementPower(const eng::Vec2&) {}
void GameScene::initAccessoriesDatas() {}

// ---- camera -----------------------------------------------------------------------------------
void GameScene::updateCameraPos(float, float) {}

// ---- outcome and scoring ----------------------------------------------------------------------
void GameScene::showTempScore(int, const eng::Vec2&, float) {}
void GameScene::updateEndGameDatas() {}
void GameScene::updateEndGameScore() {}
void GameScene::showResultsScene() {}
void GameScene::fadeInLabel(eng::Node*) {}
void GameScene::fadeOutLabel(eng::Node*) {}
void GameScene::removeLabel(eng::Node*) {}

// ---- pause, restart, lose sequence ------------------------------------------------------------
void GameScene::showPauseOverlay(eng::Ref*) {}
void GameScene::hidePauseOverlay(eng::Ref*) {}
void GameScene::keyBackClicked() {}
void GameScene::restartLevel(eng::Ref*) {}
void GameScene::exitLevel(eng::Ref*) {}
void GameScene::changeScene(eng::Ref*) {}
void GameScene::createNoctellageELements() {}
void GameScene::initNoctellageElementPhysics(GameElement*) {}
void GameScene::startNoctellage() {}

// ---- tutorial ---------------------------------------------------------------------------------
void GameScene::startNewTutoStep() {}
void GameScene::changeTutoStep(eng::Ref*) {}
bool GameScene::checkTutoStepValidated() { return false; }
void GameScene::checkRestartTutoStep() {}
void GameScene::resetScene() {}
void GameScene::showLevelTuto() {}
void GameScene::hideLevelTuto() {}

} // namespace noctelle
