// The element loader: builds a GameElement from an element file (picture, type, body kind,
// hit points and armor, next element, animations, thrower parameters and power lamp) and adds
// it to the level; the decor loader; the hit-point sum along a chain of element files.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/BodySafety.h"
#include "content/ContentPaths.h"
#include "content/ElementData.h"
#include "content/GB2ShapeCache.h"
#include "core/Singleton.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Sequence.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

namespace {

// Registers one animation of an element file in the cache, replacing one of the same name.
void registerElementAnimation(const AnimData& a) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile(eng::FileUtils::instance().fullPath(a.sheetPath()));
    std::vector<eng::SpriteFrame*> list;
    for (int i = 1; i <= a.FramesCount; ++i) {
        if (eng::SpriteFrame* f = frames.spriteFrameByName(a.frameName(i))) list.push_back(f);
    }
    eng::Animation* anim = eng::Animation::createWithSpriteFrames(list, a.delayPerFrame());
    anim->setRestoreOriginalFrame(true);
    eng::AnimationCache::instance().addAnimation(anim, a.name());
}

// Why the body of an element of this kind cannot be built safely, "" when it can: its own shape
// file is read (once) and the body of its name checked.
std::string unsafeBody(const ElementData& data) {
    const std::string name = data.GEPlistName();
    const std::string path = eng::FileUtils::instance().fullPath(shapeFilePath(name));
    GB2ShapeCache* shapes = GB2ShapeCache::sharedGB2ShapeCache();
    if (!shapes->hasFile(path)) shapes->addShapesWithFile(path);
    const BodyDef* def = shapes->bodyDef(name, path);
    if (!def || def->unsafe.empty()) return "";
    return "body \"" + name + "\" of " + shapeFilePath(name) + ": " + def->unsafe;
}

// A thrower's power within its limits, the limits and the hold within what play can take.
void makeThrowSafe(struct_throw& t) {
    auto within = [](float v, float lo, float hi) {
        return std::isfinite(v) ? std::min(std::max(v, lo), hi) : lo;
    };
    t.MinPower = within(t.MinPower, 0.f, kMaxThrowPower);
    t.MaxPower = within(t.MaxPower, t.MinPower, kMaxThrowPower);
    t.Power = within(t.Power, t.MinPower, t.MaxPower);
    t.ThrowDelay = within(t.ThrowDelay, 0.f, kMaxThrowDelay);
}

const char* const kUnreadableFile = "its file is missing or cannot be read";

} // namespace

void GameScene::reportLeftOut(const std::string& file, const std::string& why) {
    if (ElementFilesLeftOut.count(file)) return;
    ElementFilesLeftOut[file] = why;
    const std::string level = Singleton::getInstance()->getLevelXML();
    std::fprintf(stderr, "noctelle: %s: element %s left out: %s\n", level.c_str(), file.c_str(), why.c_str());
}

bool GameScene::initNewElementWithXML(const std::string& file) {
    if (ElementFilesLeftOut.count(file)) return false;
    auto known = ElementFilesRead.find(file);
    if (known == ElementFilesRead.end()) {
        ElementData read;
        if (!readElementData(file, read)) {
            reportLeftOut(file, kUnreadableFile);
            return false;
        }
        const std::string unsafe = unsafeBody(read);
        if (!unsafe.empty()) {
            reportLeftOut(file, unsafe);
            return false;
        }
        known = ElementFilesRead.emplace(file, std::move(read)).first;
    }
    const ElementData& data = known->second;

    for (const AnimData& a : data.anims) {
        // The same animation once per level, unless something dropped it from the cache since;
        // another file's animation of the same name still replaces it.
        std::string key = a.PlistName + '\n' + a.Format + '\n' + std::to_string(a.FramesCount) + '\n' +
                          std::to_string(a.delayPerFrame());
        auto last = AnimationsRegistered.find(a.name());
        if (last != AnimationsRegistered.end() && last->second == key &&
            eng::AnimationCache::instance().animationByName(a.name()))
            continue;
        registerElementAnimation(a);
        AnimationsRegistered[a.name()] = key;
    }

    GameElement* el = GameElement::createWithImage(data.imagePath());
    ElementLayer->addChild(el, 1);
    Elements.push_back(el);
    ElementStates.push_back(el->state());
    const int index = static_cast<int>(Elements.size()) - 1;
    el->setTag(index);

    el->setGEPlistName(data.GEPlistName());
    el->setGEType(data.Type);
    if (data.isNuisance()) NuisanceIndexes.push_back(index);
    el->setGEFixed(data.Fixed);
    // Armor, when given, also sets the hit points: it wins over UseHitPoints.
    if (data.UseHitPoints) el->setGEInitHitPoints(1.f);
    if (data.ArmorPoints > 0.f) {
        el->setGEInitHitPoints(data.ArmorPoints);
        el->setGEArmorPoints(data.ArmorPoints);
    }
    if (data.UseNextElem) {
        el->setGEHasNextStatus(true);
        el->setGENextXMLName(data.NextXML);
    }
    el->setGEDestroyedOnNuisance(data.DestroyedOnImpact);
    for (const AnimData& a : data.anims)
        if (a.AnimType != -1) el->setNewAnimation(a.AnimType, a.name());

    // A nuisance that appears during play starts its idle loop after a short random pause.
    if (SimulationRunning && data.Type == GETypeNuisance) {
        float wait = 1.f + static_cast<float>(eng::random32() % 30) / 10.f;
        el->runAction(eng::Sequence::create({eng::DelayTime::create(wait), eng::CallFunc::create([this, el] {
                                                 runElementWaitAnim(el, el);
                                             })}));
    }

    if (data.HitPointsTaken) el->setGETotalHitPoints(data.TotalHitPoints);

    if (data.HasAccessoryDatas) {
        struct_throw t = el->getGEThrowDatas();
        data.accessory.applyTo(t);
        makeThrowSafe(t);
        el->setGEThrowDatas(t);

        if (t.EditPower && data.Type == GETypeThrower) {
            // The power lamp: its colour tells the thrower's power step.
            eng::Sprite* lamp = eng::Sprite::create("GFX/Common/white_pixel.png");
            if (!lamp) lamp = eng::Sprite::create();
            lamp->setScale(12.f);
            lamp->setPosition(eng::Vec2(52.f, 38.f));
            lamp->setTag(kPowerLampTag);
            lamp->setColor(PowerColours[getPowerStep(t.Power).step]);
            el->addChild(lamp, -1);
        }
    }
    return true;
}

eng::Sprite* GameScene::initNewDecorWithXML(const std::string& file) {
    // A file left out for its body still serves as decor, which has none.
    auto out = ElementFilesLeftOut.find(file);
    if (out != ElementFilesLeftOut.end() && out->second == kUnreadableFile) return nullptr;
    std::string image;
    if (!readDecorImage(file, image)) {
        reportLeftOut(file, kUnreadableFile);
        return nullptr;
    }
    eng::Sprite* s = eng::Sprite::create(eng::FileUtils::instance().fullPath(elementImagePath(image)));
    if (!s) s = eng::Sprite::create();
    ElementLayer->addChild(s, 0);
    return s;
}

float GameScene::getTotalHitPoints(const std::string& file) {
    return noctelle::getTotalHitPoints(file);
}

} // namespace noctelle
