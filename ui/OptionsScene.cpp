// The options screen: the scrolling credits column, the version line, the interstitial request
// and the way back to the main menu.
#include "ui/OptionsScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/GameConstants.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "engine/DriverHooks.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/Touch.h"
#include "platform/ChartBoostInterface.h"
#include "ui/Button.h"
#include "ui/MenuKit.h"

namespace noctelle {

using namespace menukit;

const char* const OptionsScene::kVersion = "1.2.0";

namespace {

constexpr float kFirstTop = 500.f;

} // namespace

eng::Scene* OptionsScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (OptionsScene* layer = create()) s->addChild(layer);
    return s;
}

OptionsScene* OptionsScene::create() {
    auto* layer = new OptionsScene;
    layer->init();
    return eng::autoreleased(layer);
}

bool OptionsScene::init() {
    setTouchEnabled(true);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setKeypadEnabled(true);

    eng::Sprite* background = sprite("GFX/Common/bg_common.png");
    background->setPosition(568, 320);
    addChild(background, -1);

    const eng::Vec2 topMiddle(0.5f, 1.f);
    for (int k = 0; k < kCreditsCount; ++k) {
        // k counts from 0 but files and keys count from 1: k = 1 is image_02.png with
        // creditsText2, the one text set at size 44.
        char file[64];
        std::snprintf(file, sizeof file, "GFX/Options/image_%02d.png", k + 1);
        // A missing picture becomes the blank one, so every slot of the array is filled and the
        // layout and scroll loops need no null test.
        pictures_[k] = sprite(eng::FileUtils::instance().exists(file) ? file : kBlank);
        // With the anchor at the top middle, a node's y is its top edge; the stacking in
        // layoutCredits and the wrap test in updateCredits both count on it.
        pictures_[k]->setAnchorPoint(topMiddle);
        addChild(pictures_[k]);
        texts_[k] = label(text("creditsText" + std::to_string(k + 1)), k == 1 ? 44.f : 32.f, eng::Vec2());
        texts_[k]->setAnchorPoint(topMiddle);
        addChild(texts_[k]);
    }
    // Runs after the loop because it reads the height of every picture and text.
    layoutCredits(kFirstTop);
    touching_ = false;
    scheduleUpdate();

    version_ = label(formatString(text("appVersion"), kVersion), 20, eng::Vec2(120, 40));
    addChild(version_);

    if (Button* back = Button::buttonWithImage(
            "GFX/Common/bt_back", this, [this](eng::Ref* sender) { changeScene(sender); }, false,
            eng::Vec2(70, 572))) {
        back->getButtonItem()->setIntParam(SceneIdMainMenu);
        addChild(back);
    }

    ChartBoostInterface::sharedChartBoostInterface()->runAdvertisement("");
    return true;
}

// Stacks downwards, each picture followed by its text, taking a node's height off y to find the
// top of the next. From y = 500, a picture 100 high and a text 40 high put the text at 400 and the
// next picture at 360.
void OptionsScene::layoutCredits(float y) {
    for (int k = 0; k < kCreditsCount; ++k) {
        pictures_[k]->setPosition(568, y);
        y -= pictures_[k]->getContentSize().height;
        texts_[k]->setPosition(568, y);
        y -= texts_[k]->getContentSize().height;
    }
}

void OptionsScene::moveCredits(float dy) {
    for (int k = 0; k < kCreditsCount; ++k) {
        pictures_[k]->setPositionY(pictures_[k]->getPositionY() + dy);
        texts_[k]->setPositionY(texts_[k]->getPositionY() + dy);
    }
}

void OptionsScene::updateCredits(float dt) {
    if (touching_) return;
    eng::Label* last = texts_[kCreditsCount - 1].get();
    // The whole column has gone past the top edge: it comes round again from below.
    if (last->getPositionY() - last->getContentSize().height > kDesignHeight) layoutCredits(0.f);
    // Scaled by dt, so the speed does not depend on the frame rate: a frame of 1/60 s moves the
    // column about 1.07 units. It also runs in the frame that has just wrapped the column.
    moveCredits(dt * kScrollSpeed);
}

eng::Sprite* OptionsScene::getCreditPicture(int k) const {
    return k >= 0 && k < kCreditsCount ? pictures_[k].get() : nullptr;
}

eng::Label* OptionsScene::getCreditText(int k) const {
    return k >= 0 && k < kCreditsCount ? texts_[k].get() : nullptr;
}

bool OptionsScene::touchBegan(eng::Touch* touch) {
    // updateCredits stands still from here until touchEnded or touchCancelled clears the flag.
    touching_ = true;
    lastTouchY_ = touch->getLocation().y;
    return true;
}

void OptionsScene::touchMoved(eng::Touch* touch) {
    const float y = touch->getLocation().y;
    // Down, the column stops with its first picture's top on the bottom edge; up, it always
    // follows the finger (a column held at the edge must not freeze both ways).
    float dy = y - lastTouchY_;
    // With the first top at 30, a drag of -50 becomes max(-50, -30) = -30 and stops at 0. With the
    // top at 0 or lower the inner min gives 0, so dragging down does nothing.
    if (dy < 0.f) dy = std::max(dy, std::min(0.f, -pictures_[0]->getPositionY()));
    moveCredits(dy);
    // Taken from the finger even when the move was cut short, so the column follows at once when
    // the finger turns upwards.
    lastTouchY_ = y;
}

void OptionsScene::touchEnded(eng::Touch*) {
    touching_ = false;
}

void OptionsScene::touchCancelled(eng::Touch*) {
    touching_ = false;
}

void OptionsScene::changeScene(eng::Ref* sender) {
    ButtonItem* item = senderItem(sender);
    // A sender that is not a ButtonItem carries no target, so the main menu is used.
    LoadingScene::goToScene(SceneIdOptions, item ? item->getIntParam() : SceneIdMainMenu);
}

void OptionsScene::keyBackClicked() {
    LoadingScene::goToScene(SceneIdOptions, SceneIdMainMenu);
}

void OptionsScene::onEnter() {
    eng::Layer::onEnter();
    // The provider captures this layer, so onExit has to unregister it before the layer can go
    // away.
    eng::DriverHooks::instance().registerStateProvider(className(), [this] { return stateJson(); });
}

void OptionsScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::SoundEngine::shared().stopAllEffects();
    eng::Layer::onExit();
}

std::string OptionsScene::stateJson() const {
    char top[32];
    std::snprintf(top, sizeof top, "%.2f", pictures_[0]->getPositionY());
    return JsonObject()
        .flag("Touching", touching_)
        .raw("CreditsTop", top) // to the hundredth of a unit
        .str("Version", version_->getString())
        .done();
}

} // namespace noctelle
