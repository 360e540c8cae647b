// The world selector: the pages of the catalogue's worlds with their data, the dots, and the
// drag, swipe, snap and tap of the player's finger.
#include "ui/WorldSelectorScene.h"

#include <cmath>
#include <cstdio>

#include "content/ContentPaths.h"
#include "content/GameConstants.h"
#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/DriverHooks.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/Touch.h"
#include "ui/Button.h"
#include "ui/IntegerObject.h"
#include "ui/MenuKit.h"

namespace noctelle {

using namespace menukit;

const char* const WorldSelectorScene::kMusic = "SFX/Mondes/sfx_world_screen.m4a";

namespace {

constexpr float kDotSpacing = 80.f;
constexpr float kDotY = 26.f;

} // namespace

eng::Scene* WorldSelectorScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (WorldSelectorScene* layer = create()) s->addChild(layer);
    return s;
}

WorldSelectorScene* WorldSelectorScene::create() {
    auto* layer = new WorldSelectorScene;
    layer->init();
    return eng::autoreleased(layer);
}

bool WorldSelectorScene::init() {
    setTouchEnabled(true);
    // Buttons sit in menus of their own, which take their touches first.
    setTouchPriority(0);
    setSwallowsTouches(false);
    setKeypadEnabled(true);
    Singleton::getInstance()->setGroupName(kContentGroup);
    // A default only: createWorldPages replaces it when the Singleton's current world is in the
    // table, and the moveToPage call below then places the container without animation.
    currentPage_ = 0;
    busy_ = false;
    createScene();
    moveToPage(currentPage_, 0.f);
    eng::SoundEngine::shared().playBackgroundMusic(kMusic, true);
    return true;
}

void WorldSelectorScene::createScene() {
    eng::Sprite* background = sprite("GFX/Common/bg_common.png");
    background->setPosition(568, 320);
    addChild(background, -1);

    rootNode_ = sprite(kBlank);
    rootNode_->setPosition(0, 0);
    addChild(rootNode_);
    rootNode_->addChild(label(text("wsTitle"), 50, eng::Vec2(568, 580)));

    if (Button* back = Button::buttonWithImage(
            "GFX/Common/bt_back", this, [this](eng::Ref* sender) { changeScene(sender); }, false,
            eng::Vec2(70, 572))) {
        back->getButtonItem()->setIntParam(SceneIdMainMenu);
        rootNode_->addChild(back, 10);
        Singleton::animateBT(back);
    }

    // Holds all the pages side by side. Scrolling moves this node alone, so the title, the back
    // button and the dots, which hang on rootNode_, stay where they are.
    pageContainer_ = sprite(kBlank);
    pageContainer_->setPosition(0, 0);
    rootNode_->addChild(pageContainer_);
    // The order matters: createDots counts the worldFiles_ filled here, and placeSelectedDot needs
    // the positions and the selected mark made by createDots.
    createWorldPages();
    createDots();
    placeSelectedDot();
}

// Each world adds one entry to worldIds_, worldFiles_, worldOverlays_ and dataNodes_, all before
// the loop can skip ahead, so a page number is a valid index into all four.
void WorldSelectorScene::createWorldPages() {
    Singleton* state = Singleton::getInstance();
    WorldTable* table = WorldTable::sharedWorldTable();
    const int count = table->getWorldsCount();
    for (int i = 0; i < count; ++i) {
        WorldObject* world = table->getWorldAtIndex(i);
        const int id = world->getWorldID();
        const std::string file = world->getWorldXMLName();
        worldIds_.emplace_back(IntegerObject::IntegerObjectWithInt(id));
        worldFiles_.push_back(file);
        // Back from a world's levels, its page is the one shown.
        if (file == state->getWorldXML()) currentPage_ = i;

        eng::Sprite* overlay = sprite("GFX/Worlds/ct_overlay_monde.png");
        // Page i is centred at kPageWidth * i + 568 inside the container, so a container at x =
        // -kPageWidth * i brings it to 568.
        overlay->setPosition(kPageWidth * i + 568, 285);
        overlay->setScale(1.2f);
        pageContainer_->addChild(overlay);
        char picture[64];
        std::snprintf(picture, sizeof picture, "GFX/Worlds/ct_world_%02d.png", id);
        eng::Sprite* worldPicture = sprite(picture);
        worldPicture->setPosition(360, 217);
        overlay->addChild(worldPicture);
        worldOverlays_.emplace_back(overlay);

        eng::Sprite* data = sprite(kBlank);
        data->setPosition(kPageWidth * i, 0);
        pageContainer_->addChild(data);
        dataNodes_.emplace_back(data);

        const std::string path = worldFilePath(file);
        // A world whose file is absent keeps its card and an empty data node; only the title,
        // score, stars and medal are left out.
        if (!eng::FileUtils::instance().exists(path)) continue;
        // The key follows the place in the table, not the world id: page 0 reads wsWorld1Title.
        // Centred at 568 and at most 568 wide, the title spans x 284 to 852.
        eng::Label* title = label(text(formatInts("wsWorld%iTitle", {i + 1})), 56, eng::Vec2(568, 464));
        // Centred, it stays clear of the medal at the frame's upper right (its left edge at x 864).
        fitWidth(title, 568.f);
        data->addChild(title);
        data->addChild(label(text("wsScore"), 32, eng::Vec2(886, 144)));
        eng::Label* points =
            label(formatInts("%i", {state->getPointsCountForWorld(file)}), 52, eng::Vec2(938, 105));
        // Anchored on its right edge, the number grows to the left as it gains digits; the stars
        // label below is anchored on its left edge and grows to the right.
        points->setAnchorPoint(eng::Vec2(1.f, 0.5f));
        data->addChild(points);
        eng::Sprite* star = sprite("GFX/Levels/ct_star.png");
        star->setPosition(268, 144);
        data->addChild(star);
        // Three stars per level: 12 stars in a world of 10 levels reads "12/30".
        const std::string stars = formatInts("%i", {state->getStarsCountForWorld(file)}) + "/" +
                                  formatInts("%i", {3 * world->getLevelsCount()});
        eng::Label* starsLabel = label(stars, 52, eng::Vec2(225, 105));
        starsLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        data->addChild(starsLabel);
        const int medal = state->getMedalForWorld(file);
        if (medal > 0) {
            eng::Sprite* m = sprite(formatInts("GFX/Levels/ct_medal_%i.png", {medal}));
            m->setPosition(930, 450);
            m->setScale(0.8f);
            m->setRotation(15.f);
            data->addChild(m);
        }
    }
}

void WorldSelectorScene::createDots() {
    const int n = static_cast<int>(worldFiles_.size());
    for (int i = 0; i < n; ++i) {
        // Centres the row on x 568: three worlds give dots at 488, 568 and 648, and a single world
        // gives one at 568.
        const eng::Vec2 at(568 - (n - 1) * kDotSpacing * 0.5f + kDotSpacing * i, kDotY);
        dotPositions_.push_back(at);
        if (Button* dot = Button::buttonWithImage(
                kBlank, this, [this](eng::Ref* sender) { selectPage(sender); }, false, at)) {
            // The button's picture is a single transparent pixel, so it is stretched to give the
            // finger something to hit; what the player sees is the separate mark sprite.
            dot->setScale(50.f);
            dot->getButtonItem()->setIntParam(i);
            rootNode_->addChild(dot);
        }
        eng::Sprite* mark = sprite("GFX/Levels/pagination_unselect.png");
        mark->setPosition(at);
        rootNode_->addChild(mark);
    }
    selectedDot_ = sprite("GFX/Levels/pagination_select.png");
    // Stays off screen until placeSelectedDot moves it, and for good when the table has no worlds.
    selectedDot_->setPosition(kOffScreen);
    rootNode_->addChild(selectedDot_);
}

void WorldSelectorScene::placeSelectedDot() {
    if (currentPage_ >= 0 && currentPage_ < static_cast<int>(dotPositions_.size()))
        selectedDot_->setPosition(dotPositions_[currentPage_]);
}

eng::Sprite* WorldSelectorScene::getDataNode(int i) const {
    return i >= 0 && i < static_cast<int>(dataNodes_.size()) ? dataNodes_[i].get() : nullptr;
}

// Returns null outside the pages; touchEnded relies on this to ignore a tap when there are no
// worlds.
eng::Sprite* WorldSelectorScene::getWorldOverlay(int i) const {
    return i >= 0 && i < static_cast<int>(worldOverlays_.size()) ? worldOverlays_[i].get() : nullptr;
}

// Both the dots and the finger change pages through here. currentPage_ changes at once, while in
// an animated move the selected dot and busy_ wait until the container has arrived.
void WorldSelectorScene::moveToPage(int page, float duration) {
    currentPage_ = page;
    // A jump (a dot) during a move wins: the container must end where the page says.
    pageContainer_->stopAllActions();
    const eng::Vec2 target(-kPageWidth * page, pageContainer_->getPositionY());
    if (duration <= 0.f) {
        pageContainer_->setPosition(target);
        placeSelectedDot();
        // Stopping the actions also drops the callback of a move under way, so busy_ has to be
        // cleared here or touchBegan would go on refusing touches.
        busy_ = false;
        return;
    }
    // Keeps touchBegan from taking a new touch during the slide; the callback at the end of the
    // sequence lifts it.
    busy_ = true;
    pageContainer_->runAction(
        eng::Sequence::create({eng::MoveTo::create(duration, target), eng::CallFunc::create([this] {
                                   placeSelectedDot();
                                   busy_ = false;
                               })}));
}

// Page i is in place when x is -kPageWidth * i, so the smallest distance wins. At x = -1.4 page
// widths, pages 0, 1 and 2 are 1.4, 0.4 and 0.6 away, which gives page 1. A tie keeps the lower
// page, and with no pages the result is 0.
int WorldSelectorScene::closestPage() const {
    const float x = pageContainer_->getPositionX();
    int best = 0;
    for (int i = 1; i < getPagesCount(); ++i)
        if (std::fabs(x + kPageWidth * i) < std::fabs(x + kPageWidth * best)) best = i;
    return best;
}

void WorldSelectorScene::selectPage(eng::Ref* sender) {
    if (ButtonItem* item = senderItem(sender)) moveToPage(item->getIntParam(), 0.f);
}

bool WorldSelectorScene::touchBegan(eng::Touch* touch) {
    if (busy_ || settling(arrivedAt_)) return false;
    // touchStart_ stays fixed for the whole gesture and measures the drag threshold and the swipe;
    // touchLast_ follows the finger and gives each step of the drag.
    touchStart_ = touchLast_ = touch->getLocation();
    dragging_ = false;
    pageContainer_->stopAllActions();
    return true;
}

void WorldSelectorScene::touchMoved(eng::Touch* touch) {
    const eng::Vec2 p = touch->getLocation();
    // Once set, the flag holds until the touch ends or is cancelled, so a finger that returns to
    // its starting point does not count as a tap.
    if (std::fabs(p.x - touchStart_.x) >= kDragStart) dragging_ = true;
    if (!dragging_) return;
    // touchLast_ is still the starting point when the drag begins, so the first step makes up the
    // whole distance covered below the threshold.
    pageContainer_->setPositionX(pageContainer_->getPositionX() + p.x - touchLast_.x);
    touchLast_ = p;
}

void WorldSelectorScene::touchEnded(eng::Touch* touch) {
    const eng::Vec2 p = touch->getLocation();
    const int lastPage = getPagesCount() - 1;
    // The tests run in order: swipe back, swipe on, snap after a shorter drag, then tap. A swipe
    // beyond the first or last page fails both swipe tests and, as a drag, snaps to the closest
    // page.
    if (currentPage_ > 0 && p.x - touchStart_.x > kSwipeDistance) {
        moveToPage(currentPage_ - 1, kPageMoveTime);
    } else if (currentPage_ < lastPage && touchStart_.x - p.x > kSwipeDistance) {
        moveToPage(currentPage_ + 1, kPageMoveTime);
    } else if (dragging_) {
        moveToPage(closestPage(), kPageMoveTime);
    } else if (eng::Sprite* overlay = getWorldOverlay(currentPage_)) {
        // In the card's own coordinates the container's offset and the card's 1.2 scale drop out,
        // so the point can be compared with the unscaled content size.
        const eng::Vec2 local = overlay->convertToNodeSpace(p);
        const eng::Size size = overlay->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height)
            openCurrentWorld();
    }
    dragging_ = false;
}

void WorldSelectorScene::touchCancelled(eng::Touch*) {
    // A call came in: no page change and no world opened, the page goes back in place.
    if (dragging_) moveToPage(closestPage(), kPageMoveTime);
    dragging_ = false;
}

void WorldSelectorScene::openCurrentWorld() {
    if (currentPage_ < 0 || currentPage_ >= getPagesCount()) return;
    Singleton* state = Singleton::getInstance();
    // Stored before leaving; createWorldPages compares this file name on the next visit to reopen
    // the same page.
    state->setWorldXML(worldFiles_[currentPage_]);
    state->setSelectedWorldID(worldIds_[currentPage_]->getIntValue());
    leaveFor(SceneIdLevelSelector);
}

void WorldSelectorScene::leaveFor(int target) {
    // Ends the looping music that init started, whichever way the player leaves.
    eng::SoundEngine::shared().stopBackgroundMusic();
    LoadingScene::goToScene(SceneIdWorldSelector, target);
}

void WorldSelectorScene::changeScene(eng::Ref* sender) {
    // Drops a press left over from a quick double tap on the screen before.
    if (settling(arrivedAt_)) return;
    ButtonItem* item = senderItem(sender);
    leaveFor(item ? item->getIntParam() : SceneIdMainMenu);
}

void WorldSelectorScene::keyBackClicked() {
    leaveFor(SceneIdMainMenu);
}

void WorldSelectorScene::onEnter() {
    eng::Layer::onEnter();
    // Settling counts from the moment the layer enters the stage, not from when it was built.
    arrivedAt_ = stageClock();
    eng::DriverHooks::instance().registerStateProvider(className(), [this] { return stateJson(); });
}

void WorldSelectorScene::onExit() {
    // The provider captures this layer and must not outlive its time on stage.
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::SoundEngine::shared().stopAllEffects();
    eng::Layer::onExit();
}

std::string WorldSelectorScene::stateJson() const {
    // Stars, points and medals are read afresh at each call, whereas the labels on the pages keep
    // the values they had when the scene was built.
    Singleton* state = Singleton::getInstance();
    JsonArray worlds;
    for (size_t i = 0; i < worldFiles_.size(); ++i) {
        const std::string& file = worldFiles_[i];
        worlds.raw(JsonObject()
                       .num("WorldID", worldIds_[i]->getIntValue())
                       .str("WorldXML", file)
                       .num("Stars", state->getStarsCountForWorld(file))
                       .num("Points", state->getPointsCountForWorld(file))
                       .num("Medal", state->getMedalForWorld(file))
                       .done());
    }
    return JsonObject()
        .num("CurrentPage", currentPage_)
        .flag("Busy", busy_)
        .flag("Dragging", dragging_)
        .num("PageX", std::lround(pageContainer_->getPositionX()))
        .raw("worlds", worlds.done())
        .done();
}

} // namespace noctelle
