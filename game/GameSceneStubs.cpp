// Empty stand-ins for the parts of the level scene that are still being written, so that the
// game links and the finished parts can be played and tested. Whoever writes the real file of
// a section deletes that section's block here in the same change.
#include "game/GEContactListener.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

// ---- outcome and scoring ----------------------------------------------------------------------
void GameScene::showResultsScene() {}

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
