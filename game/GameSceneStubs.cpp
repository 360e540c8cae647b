// Empty stand-ins for the parts of the level scene that are still being written, so that the
// game links and the finished parts can be played and tested. Whoever writes the real file of
// a section deletes that section's block here in the same change.
#include "game/GEContactListener.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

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
