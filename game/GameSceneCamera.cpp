// The level's camera: a pan moves the element layer, and the background by its parallax share,
// while the level's edges stay outside the play area (x 112 to 1136, y 0 to 640). The view
// never zooms and never follows the apple.
#include "game/GameScene.h"

namespace noctelle {

namespace {
const float kPlayRight = 1136.f;
const float kPlayBottom = 0.f;
const float kPlayTop = 640.f;
} // namespace

void GameScene::updateCameraPos(float dx, float dy) {
    LevelEdges& b = CameraBounds;
    // A level no larger than the view along an axis stays put along it: the two clamps would
    // otherwise throw it from one edge to the other at every move of the finger.
    if (b.right - b.left <= kPlayRight - kHudStripWidth)
        dx = 0.f;
    else if (b.left + dx > kHudStripWidth)
        dx = kHudStripWidth - b.left;
    else if (b.right + dx < kPlayRight)
        dx = kPlayRight - b.right;
    b.left += dx;
    b.right += dx;

    if (b.top - b.bottom <= kPlayTop - kPlayBottom)
        dy = 0.f;
    else if (b.bottom + dy > kPlayBottom)
        dy = kPlayBottom - b.bottom;
    else if (b.top + dy < kPlayTop)
        dy = kPlayTop - b.top;
    b.bottom += dy;
    b.top += dy;

    if (ElementLayer) ElementLayer->setPosition(ElementLayer->getPosition() + eng::Vec2(dx, dy));
    if (BackgroundSprite)
        BackgroundSprite->setPosition(BackgroundSprite->getPosition() +
                                      eng::Vec2(dx * ParallaxRatio.x, dy * ParallaxRatio.y));
}

} // namespace noctelle
