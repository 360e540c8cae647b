// The level loader: reads the level file (the downloaded copy first, then the shipped one),
// places every element and decor in file order, builds the background, the camera bounds and
// the parallax ratios, then hands over to physics, the owl, a restart's accessories and the
// tutorial.
#include <cmath>
#include <cstdio>

#include "content/BodySafety.h"
#include "content/ContentPaths.h"
#include "content/LevelData.h"
#include "content/XmlDoc.h"
#include "core/Singleton.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

std::string GameScene::replaceString(const std::string& text, const std::string& from,
                                     const std::string& to) {
    // Searching on after the inserted text: a replacement that holds what it replaces must not
    // be replaced again for ever.
    return noctelle::replaceString(text, from, to);
}

void GameScene::readLevelXML() {
    Singleton* state = Singleton::getInstance();
    LevelData level;
    if (!readLevelData(state->getLevelXML(), level)) {
        std::fprintf(stderr,
                     "noctelle: %s: the level file is missing or cannot be read; the level stays empty\n",
                     state->getLevelXML().c_str());
        return;
    }

    for (int i = 0; i < 3; ++i)
        StarThresholds[i] = level.StarThresholds[i];
    ReferenceTime = level.ReferenceTime;
    LevelTutorial = level.Tutorial;

    for (const LevelElemData& e : level.elements) {
        if (e.isDecor()) {
            eng::Sprite* decor = initNewDecorWithXML(e.ElemXML);
            if (!decor) continue;
            decor->setPosition(eng::Vec2(e.PosX, e.PosY));
            ElementLayer->reorderChild(decor, e.PosZ);
            decor->setRotation(e.AngleDegrees);
            continue;
        }
        // Box2D computes nothing sound that far out, and a platform would travel there.
        if (!inWorldBounds(e.PosX, e.PosY) || !inWorldBounds(e.PosX2, e.PosY2)) {
            std::fprintf(stderr,
                         "noctelle: %s: element %s left out: placed at (%g, %g), beyond the world's bounds\n",
                         state->getLevelXML().c_str(), e.ElemXML.c_str(),
                         static_cast<double>(inWorldBounds(e.PosX, e.PosY) ? e.PosX2 : e.PosX),
                         static_cast<double>(inWorldBounds(e.PosX, e.PosY) ? e.PosY2 : e.PosY));
            continue;
        }
        if (!initNewElementWithXML(e.ElemXML)) continue;
        GameElement* el = Elements.back();
        el->setPosition(eng::Vec2(e.PosX, e.PosY));
        el->setGEInitPosX(e.PosX);
        el->setGEInitPosY(e.PosY);
        el->setGEInitPosX2(e.PosX2);
        el->setGEInitPosY2(e.PosY2);
        ElementLayer->reorderChild(el, e.PosZ);
        el->setGEInitAngle(e.Angle);
        el->setGEInitAngle2(e.Angle2);

        // Thrower limits are written relative to the element; make them relative to the level.
        struct_throw t = el->getGEThrowDatas();
        makeThrowLimitsRelative(t, e.Angle);
        el->setGEThrowDatas(t);

        el->setGEMovable(e.Movable);
        el->setGEVisible(e.Visible);
        if (e.Movable) ElementLayer->reorderChild(el, 20);
        if (e.ElemIndex != -1) el->setGELevelIndex(e.ElemIndex);
        if (e.Output != -1) el->setGEOutputIndex(e.Output);
        el->setGEMoveDelay(e.MoveDelay);
        el->setInititalTexture();
    }

    LevelName = level.Name;

    // Background: its left edge on the HUD strip's edge, its bottom on y = 0.
    eng::Sprite* bg =
        eng::Sprite::create(eng::FileUtils::instance().fullPath(backgroundPath(level.Background)));
    if (!bg) bg = eng::Sprite::create();
    BackgroundSprite = bg;
    WorldRoot->addChild(bg, -5);
    eng::Rect box = bg->boundingBox();
    BackgroundSize = eng::Size(box.size.width, box.size.height);
    BackgroundHome = eng::Vec2(BackgroundSize.width * 0.5f + kHudStripWidth, BackgroundSize.height * 0.5f);
    bg->setPosition(BackgroundHome);

    LevelHeight = level.Height;
    LevelWidth = level.Width;
    CameraBounds.left = kHudStripWidth;
    CameraBounds.right = LevelWidth + kHudStripWidth;
    CameraBounds.top = LevelHeight;
    CameraBounds.bottom = 0.f;
    ParallaxRatio.x = parallaxRatioX(BackgroundSize.width, LevelWidth);
    ParallaxRatio.y = parallaxRatioY(BackgroundSize.height, LevelHeight);

    Gravity.Set(level.GravityX, level.GravityY);
    // Fewer than no apples would leave one waiting that can never be thrown, and the level
    // would never end: the player gets none, and the level ends lost.
    ProjectileCount = level.ProjectileCount;
    if (ProjectileCount < 0) {
        std::fprintf(stderr, "noctelle: %s: apple count %d read as 0\n", state->getLevelXML().c_str(),
                     ProjectileCount);
        ProjectileCount = 0;
    }
    ProjectileRight = level.ProjectileRight;

    initLevelPhysics();
    createPlayerStuff();
    if (PlayerIndex == -1)
        std::fprintf(stderr, "noctelle: %s: the level has no owl; it never starts\n",
                     state->getLevelXML().c_str());
    if (state->getIGInitAccessoriesDatas()) initAccessoriesDatas();
    tutorialLevelRead();
}

} // namespace noctelle
