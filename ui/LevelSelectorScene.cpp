// The level selector: pages of level icons with their records, dots, medals with their entrance,
// hints and sparkles, and the press, drag, swipe and release of the player's finger.
#include "ui/LevelSelectorScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/GameConstants.h"
#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/DriverHooks.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "platform/AchievementInterface.h"
#include "ui/Button.h"
#include "ui/MenuKit.h"
#include "ui/ThreeStatusSprite.h"

namespace noctelle {

using namespace menukit;

const char* const LevelSelectorScene::kCupSound = "SFX/Niveaux/sfx_coupe_display.m4a";
const char* const LevelSelectorScene::kSparkleSound = "SFX/Results/sfx_sparkle_ding.m4a";

namespace {

// All icons share this height; the digits, stars and points of a level are placed relative to it.
constexpr float kIconY = 210.f;
// The hint line, centred at x 568, stays clear of the back button (its right edge at x 138).
constexpr float kHelpWidth = 832.f;
// A fifth of the page width (5 * 227.2 = 1136), so five columns fill a page and the gap between
// the last icon of one page and the first of the next stays the same.
constexpr float kIconSpacing = 227.2f;
constexpr float kFirstIconX = 114.6667f;
constexpr float kDotSpacing = 100.f;
constexpr float kDotY = 42.f;
constexpr float kMedalY = 500.f;
const char* const kSparkleLoop = "sparkleAnim";

// A page index from a level index: the quotient by five, 0 when it is not positive.
int pageOfLevel(int level) {
    // Level 7 gives page 1 and level 4 gives page 0. The "no level" value -1 also gives 0, because
    // integer division truncates toward zero.
    const int page = level / LevelSelectorScene::kIconsPerPage;
    return page > 0 ? page : 0;
}

} // namespace

eng::Scene* LevelSelectorScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (LevelSelectorScene* layer = create()) s->addChild(layer);
    return s;
}

LevelSelectorScene* LevelSelectorScene::create() {
    auto* layer = new LevelSelectorScene;
    layer->init();
    return eng::autoreleased(layer);
}

bool LevelSelectorScene::init() {
    setTouchEnabled(true);
    // Buttons sit in menus of their own, which take their touches first.
    setTouchPriority(0);
    setSwallowsTouches(false);
    setKeypadEnabled(true);
    busy_ = false;
    dragging_ = false;

    Singleton* state = Singleton::getInstance();
    state->emptyXMLArray();
    worldId_ = state->getSelectedWorldID();
    worldXML_ = state->getWorldXML();
    WorldTable* table = WorldTable::sharedWorldTable();
    world_ = table->getWorldWithXMLName(worldXML_);
    // With no world chosen (or one the game does not list: a designer's world) the first world
    // is shown. Its pictures, music and medals go with its levels: the medals are remembered
    // under its name (never an empty one), the pictures are not another world's.
    if (world_) {
        worldXML_ = world_->getWorldXMLName();
        worldId_ = world_->getWorldID();
    }
    // With -1, createScene() is free to pick the page from the highest available level. In the
    // other case the level is found again through the file name that startLevel() left in the
    // shared state.
    if (state->getPreviousSceneId() == SceneIdWorldSelector) {
        selectedLevel_ = -1;
    } else {
        // Back from a level: the page of the level just played.
        WorldObject* byId = table->getWorldWithID(worldId_);
        selectedLevel_ = byId ? byId->getIndexOfLevel(state->getLevelXML()) : -1;
    }

    eng::SoundEngine& sound = eng::SoundEngine::shared();
    sound.preloadEffect(kCupSound);
    // createScene() has to run before moveToPage(): it creates the container and the selected dot,
    // and it settles currentPage_. The zero duration then places the container at once, without
    // leaving the screen busy.
    createScene();
    moveToPage(currentPage_, 0.f);
    // The file name carries the world id, so world 2 plays "sfx_lvl_screen_w2.m4a".
    music_ = formatInts("SFX/Niveaux/sfx_lvl_screen_w%i.m4a", {worldId_});
    sound.preloadBackgroundMusic(music_);
    sound.playBackgroundMusic(music_, true);
    return true;
}

void LevelSelectorScene::createScene() {
    // Worlds 1 to 3 have a picture of their own, for instance "bg_lvl_02.png" for world 2. Other
    // ids take the common background.
    const bool ownBackground = worldId_ >= 1 && worldId_ <= 3;
    eng::Sprite* background = sprite(ownBackground ? formatInts("GFX/Levels/bg_lvl_%02d.png", {worldId_})
                                                   : "GFX/Common/bg_common.png");
    background->setPosition(568, 320);
    addChild(background, -1);

    createDecoration();

    helpLabel_ = label("", 40, eng::Vec2(568, 580));
    addChild(helpLabel_, 9);

    // A first choice from the level just played. It may be replaced further down, once the icons
    // have been built and highestAvailable_ is known.
    currentPage_ = pageOfLevel(selectedLevel_);

    if (Button* back = Button::buttonWithImage(
            "GFX/Common/bt_back", this, [this](eng::Ref* sender) { changeScene(sender); }, false,
            eng::Vec2(70, 572))) {
        // changeScene() reads its destination from this parameter.
        back->getButtonItem()->setIntParam(SceneIdWorldSelector);
        addChild(back);
        Singleton::animateBT(back);
    }

    // Every page is a child of this node, so scrolling means moving this one node. Dots, medals
    // and the hint line are added to the layer instead and stay put.
    pageContainer_ = sprite(kBlank);
    pageContainer_->setPosition(0, 0);
    addChild(pageContainer_);
    // The order matters: this call fills pages_ and highestAvailable_. createDots() takes its
    // number of dots from the first, and the choice of page below depends on the second.
    createLevelPages();
    createDots();

    if (Singleton::getInstance()->getPreviousSceneId() == SceneIdWorldSelector) {
        // From the world selector: the page where the player goes on.
        const int page = pageOfLevel(highestAvailable_);
        // If level index 7 is the highest available, its page is 1, so the screen opens there and
        // selectedLevel_ becomes 7. When the page is already the right one, selectedLevel_ stays
        // at -1.
        if (page != currentPage_) {
            currentPage_ = page;
            selectedLevel_ = highestAvailable_;
        }
    }
    // Needs the positions and the sprite made by createDots(), and comes after the last change of
    // currentPage_.
    placeSelectedDot();
    createMedals();
}

void LevelSelectorScene::createDecoration() {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    const char* const sheet = "GFX/Levels/Level1_anim1.plist";
    if (eng::FileUtils::instance().exists(sheet)) frames.addSpriteFramesWithFile(sheet);
    for (int k = 1; k <= 4; ++k) {
        std::vector<eng::SpriteFrame*> list;
        for (int f = 1; f <= 125; ++f) {
            char name[64];
            // Picture 7 of animation 2 is "Level1_anim2.0007.png". Names without a frame are
            // skipped, so an incomplete sheet gives a shorter loop; a full one of 125 frames lasts
            // about 10.4 s.
            std::snprintf(name, sizeof name, "Level1_anim%i.%04d.png", k, f);
            if (eng::SpriteFrame* frame = frames.spriteFrameByName(name)) list.push_back(frame);
        }
        eng::Sprite* deco = eng::Sprite::create();
        deco->setPosition(330, 506);
        addChild(deco);
        // Without frames the sprite stays on the layer, empty and still.
        if (list.empty()) continue;
        eng::Animation* anim = eng::Animation::createWithSpriteFrames(list, 0.083f);
        anim->setRestoreOriginalFrame(true);
        deco->runAction(eng::RepeatForever::create(eng::Animate::create(anim)));
    }
}

void LevelSelectorScene::createLevelPages() {
    Singleton* state = Singleton::getInstance();
    const int count = world_ ? world_->getLevelsCount() : 0;
    // Division rounded up: 12 levels give (12 + 4) / 5 = 3 pages, 10 give 2, and 0 give none.
    const int pageCount = (count + kIconsPerPage - 1) / kIconsPerPage;
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("GFX/Levels/sps_chiffres.plist");
    for (int p = 0; p < pageCount; ++p) {
        eng::Sprite* page = sprite(kBlank);
        // Page p lies p * 1136 to the right inside the container, which is why moveToPage() shows
        // it by putting the container at -1136 * p.
        page->setPosition(p * kPageWidth, 0);
        pageContainer_->addChild(page);
        pages_.emplace_back(page);
    }
    const std::string iconBase = formatInts("GFX/Levels/bt_lvl_%02d", {worldId_});
    auto digit = [](int d, const eng::Vec2& at) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(formatInts("ct_%i.png", {d}));
        // An empty sprite stands in for a missing digit frame, so the callers can add the result
        // without testing it.
        if (!s) s = eng::Sprite::create();
        s->setScale(0.7f);
        s->setPosition(at);
        return s;
    };
    for (int i = 0; i < count; ++i) {
        eng::Sprite* page = pages_[i / kIconsPerPage];
        const std::string file = world_->getLevelAtIndex(i);
        // Level index 7 goes to page 1, column 2, at x = 2 * 227.2 + 114.6667 = 569.07. The
        // coordinates are local to the page.
        const float x = (i % kIconsPerPage) * kIconSpacing + kFirstIconX, y = kIconY;
        ThreeStatusSprite* icon = ThreeStatusSprite::createWithImageBase(iconBase);
        icon->setPosition(x, y);
        // The icon carries its level file. startLevel(), restoreSelectedIcon() and stateJson()
        // read it from here rather than asking the world again.
        icon->setStringParam(file);
        page->addChild(icon);
        // Stored before the test for a locked level, so that an index in levelIcons_ is always the
        // level index. touchBegan() and getLevelIcon() count on this.
        levelIcons_.emplace_back(icon);

        // A locked level shows only its locked look, with no number, stars or points.
        if (state->getSavedLevelStatus(file) == LevelStatusLocked) {
            icon->showLockedSprite();
            continue;
        }
        // Levels are visited in ascending order, so the last one that is not locked remains. The
        // value stays 0 when all are locked.
        highestAvailable_ = i;
        icon->showDefaultSprite();
        const int n = i + 1;
        if (n <= 9) {
            page->addChild(digit(n, eng::Vec2(x, y + 50)));
        } else {
            // The units go to the right and the tens to the left: level 12 puts a 2 at x + 24 and
            // a 1 at x - 24.
            page->addChild(digit(n % 10, eng::Vec2(x + 24, y + 50)));
            page->addChild(digit((n / 10) % 10, eng::Vec2(x - 24, y + 50)));
        }
        const eng::Vec2 starPlaces[3] = {{x - 27, y - 6}, {x + 3, y - 40}, {x + 33, y - 6}};
        const int stars = state->getSavedStarsCount(file);
        for (int k = 1; k <= 3; ++k) {
            eng::Sprite* star = sprite("GFX/Levels/ct_star.png");
            star->setPosition(starPlaces[k - 1]);
            // Stars not yet earned are tinted black instead of being left out. With 2 saved stars,
            // the first and second keep their colours and the third turns dark.
            if (stars < k) star->setColor(eng::Color3B(0, 0, 0));
            page->addChild(star);
        }
        // On the tile's plate, low enough to clear the lowest star.
        page->addChild(label(formatInts("%i", {state->getSavedPointsCount(file)}), 26, eng::Vec2(x, y - 73)));
    }
}

void LevelSelectorScene::createDots() {
    const int n = getPagesCount();
    for (int i = 0; i < n; ++i) {
        // The row is centred on x 568 whatever its length: three pages give dots at 468, 568 and
        // 668.
        const eng::Vec2 at(568 - (n - 1) * kDotSpacing * 0.5f + kDotSpacing * i, kDotY);
        dotPositions_.push_back(at);
        eng::Sprite* mark = sprite("GFX/Levels/pagination_unselect.png");
        mark->setPosition(at);
        addChild(mark);
        if (Button* dot = Button::buttonWithImage(
                kBlank, this, [this](eng::Ref* sender) { selectPage(sender); }, false, at)) {
            // The blank picture is enlarged into a touch area around the small mark, which is a
            // separate sprite and keeps its size.
            dot->setScale(50.f);
            dot->getButtonItem()->setIntParam(i);
            addChild(dot);
        }
    }
    selectedDot_ = sprite("GFX/Levels/pagination_select.png");
    // Parked off screen until placeSelectedDot() puts it on a dot. With no pages there is no dot
    // to go to, and it stays here.
    selectedDot_->setPosition(kOffScreen);
    addChild(selectedDot_);
}

void LevelSelectorScene::createMedals() {
    Singleton* state = Singleton::getInstance();
    const int won = state->getMedalForWorld(worldXML_);
    const int shown = state->getSavedWorldLastCupStatus(worldXML_);
    // Stored at once: a medal comes in with its show only on the first visit after it was won.
    if (won != shown) state->saveWorldLastCupStatus(worldXML_, won);
    // Start time of the next medal entrance, which only advances for medals that are new. With 1
    // shown and 3 won, the second enters at 0.4 s and the third at 0.7 s, their sounds follow 0.25
    // s later, and t ends at 1.0.
    float t = 0.4f;
    for (int j = 0; j < 3; ++j) {
        const float x = 645 + 185 * j;
        eng::Sprite* empty = sprite("GFX/Levels/ct_no_medal.png");
        empty->setPosition(x, kMedalY);
        empty->setOpacity(178);
        addChild(empty, 1);
        const bool isWon = j < won;
        if (isWon) {
            eng::Sprite* medal = sprite(formatInts("GFX/Levels/ct_medal_%i.png", {j + 1}));
            medal->setPosition(x, kMedalY);
            addChild(medal, 2);
            // Medals below the count already shown simply stand in place; only those won since
            // then get an entrance and the cup sound.
            if (j >= shown && shown < won) {
                Singleton::animateIn(medal, 7, t, 0.5f);
                Singleton::animateIn(medal, 13, t, 0.5f);
                runAction(eng::Sequence::create({eng::DelayTime::create(t + 0.25f), eng::CallFunc::create([] {
                                                     eng::SoundEngine::shared().playEffect(kCupSound);
                                                 })}));
                t += 0.3f;
            }
        }
        if (Button* hint = Button::buttonWithImage(
                kBlank, this, [this](eng::Ref* sender) { showMedalInfo(sender); }, false,
                eng::Vec2(x, kMedalY))) {
            // The blank hit area takes the size of the empty medal picture, so the touch area
            // matches what is drawn whether or not the medal is won.
            hint->setScaleX(empty->getContentSize().width);
            hint->setScaleY(empty->getContentSize().height);
            ButtonItem* item = hint->getButtonItem();
            // showMedalInfo() builds its text key from these two values: the medal number from 1
            // to 3, and whether it is won.
            item->setIntParam(j + 1);
            item->setBoolParam(isWon);
            // The hint appears as soon as the finger goes down, and the end selector hides it
            // again, so it acts as a held tooltip and not as a tap.
            item->setActivateOnTouch(true);
            item->setEnableEndSelector(true);
            item->setEndSelector([this](eng::Ref*) { hideHelpLabel(); });
            addChild(hint);
        }
        if (isWon) {
            // Submitted each time the screen is built, for each won medal and not only for new
            // ones. The third medal of world 2 gives "WORLD2_ALL_3_STAR".
            AchievementInterface::sharedAchievements()->submitAchievement(
                formatInts("WORLD%i_ALL_%i_STAR", {worldId_, j + 1}));
            eng::Sprite* sparkle = sprite("GFX/RESULTS/ct_sparkle.png");
            sparkle->setPosition(x - 30, 570);
            // Invisible at first; sparkleAnim() fades it in and out again.
            sparkle->setOpacity(0);
            addChild(sparkle, 3);
            medalSparkles_[j] = sparkle;
        }
    }
    // The first round waits for t, which has moved past the start of the last entrance. From then
    // on sparkleAnim() sets the interval itself under the same key.
    if (won > 0)
        schedule(
            kSparkleLoop, [this](float) { sparkleAnim(); }, t, eng::Scheduler::kRepeatForever, t);
}

void LevelSelectorScene::sparkleAnim() {
    const int won = Singleton::getInstance()->getMedalForWorld(worldXML_);
    // The saved count is capped at 3, the size of medalSparkles_.
    for (int j = 0; j < won && j < 3; ++j) {
        eng::Sprite* sparkle = medalSparkles_[j].get();
        if (!sparkle) continue;
        // The sparkles go off one after another, at 0, 0.75 and 1.5 s. The last turn ends at 1.5 +
        // 2 = 3.5 s, before the shortest wait of 4 s, so rounds do not overlap.
        const float d = 0.75f * j;
        sparkle->stopAllActions();
        sparkle->runAction(eng::Sequence::create({eng::DelayTime::create(d), eng::CallFunc::create([] {
                                                      eng::SoundEngine::shared().playEffect(kSparkleSound);
                                                  }),
                                                  eng::RotateBy::create(2.f, 360.f)}));
        // Runs beside the rotation after the same delay. The fades take 1.25 s in all, so the
        // sparkle is invisible again before its 2 s turn is over.
        sparkle->runAction(
            eng::Sequence::create({eng::DelayTime::create(d), eng::FadeIn::create(0.25f),
                                   eng::DelayTime::create(0.75f), eng::FadeOut::create(0.25f)}));
    }
    // The random part goes from 0 to 2.97 s in steps of 0.03: a draw of 50 gives 5.5 s.
    const float next = 4.f + float(eng::random32() % 100) * 3.f / 100.f;
    schedule(
        kSparkleLoop, [this](float) { sparkleAnim(); }, next);
}

eng::Sprite* LevelSelectorScene::getPage(int p) const {
    return p >= 0 && p < getPagesCount() ? pages_[p].get() : nullptr;
}

ThreeStatusSprite* LevelSelectorScene::getLevelIcon(int i) const {
    // An index out of range, such as the -1 of "no level", gives nullptr. restoreSelectedIcon()
    // and startLevel() rely on that to do nothing.
    return i >= 0 && i < static_cast<int>(levelIcons_.size()) ? levelIcons_[i].get() : nullptr;
}

eng::Sprite* LevelSelectorScene::getMedalSparkle(int j) const {
    return j >= 0 && j < 3 ? medalSparkles_[j].get() : nullptr;
}

void LevelSelectorScene::placeSelectedDot() {
    // The range test covers a world without levels, where currentPage_ is 0 but there are no dots.
    if (currentPage_ >= 0 && currentPage_ < static_cast<int>(dotPositions_.size()))
        selectedDot_->setPosition(dotPositions_[currentPage_]);
}

void LevelSelectorScene::moveToPage(int page, float duration) {
    // Set at the start of the move, not on arrival. The page number is not checked here, so
    // callers must pass an existing page, or 0 when there are none.
    currentPage_ = page;
    // A jump (a dot) during a move wins: the container must end where the page says.
    pageContainer_->stopAllActions();
    const eng::Vec2 target(-kPageWidth * page, pageContainer_->getPositionY());
    if (duration <= 0.f) {
        pageContainer_->setPosition(target);
        // Must be cleared here too: the stop above may have removed the running move together with
        // the callback that would have cleared it, and touches would then be refused for good.
        busy_ = false;
        placeSelectedDot();
        return;
    }
    // While this is set touchBegan() refuses new touches. The flag is cleared and the dot moved
    // only when the container arrives.
    busy_ = true;
    pageContainer_->runAction(
        eng::Sequence::create({eng::MoveTo::create(duration, target), eng::CallFunc::create([this] {
                                   busy_ = false;
                                   placeSelectedDot();
                               })}));
}

// Compares the distance from the container to the resting place of each page. At x = -1700, page 1
// is 564 away and page 2 is 572 away, so page 1 is chosen. A tie keeps the lower page, and the
// result is 0 when there are no pages.
int LevelSelectorScene::closestPage() const {
    const float x = pageContainer_->getPositionX();
    int best = 0;
    for (int i = 1; i < getPagesCount(); ++i)
        if (std::fabs(x + kPageWidth * i) < std::fabs(x + kPageWidth * best)) best = i;
    return best;
}

void LevelSelectorScene::selectPage(eng::Ref* sender) {
    // The jump has no duration, so it also works in the middle of a page move and ends it.
    if (ButtonItem* item = senderItem(sender)) moveToPage(item->getIntParam(), 0.f);
}

void LevelSelectorScene::showMedalInfo(eng::Ref* sender) {
    ButtonItem* item = senderItem(sender);
    if (!item) return;
    // Medal 2 gives the key "lsLevelGotMedal2" when won and "lsLevelGetMedal2" when not. The width
    // is fitted after the text is set, since it depends on that text.
    helpLabel_->setString(text(
        formatInts(item->getBoolParam() ? "lsLevelGotMedal%i" : "lsLevelGetMedal%i", {item->getIntParam()})));
    fitWidth(helpLabel_, kHelpWidth);
    helpLabel_->setVisible(true);
}

void LevelSelectorScene::hideHelpLabel() {
    helpLabel_->setVisible(false);
}

void LevelSelectorScene::restoreSelectedIcon() {
    // Nothing happens when no icon is selected, so callers need not check first.
    ThreeStatusSprite* icon = getLevelIcon(selectedLevel_);
    if (!icon) return;
    if (Singleton::getInstance()->getSavedLevelStatus(icon->getStringParam()) != LevelStatusLocked)
        icon->showDefaultSprite();
    else
        icon->showLockedSprite();
}

bool LevelSelectorScene::touchBegan(eng::Touch* touch) {
    // No touch is taken while a page is moving, because the icons are not at rest, nor while
    // settling() still holds for the time of arrival.
    if (busy_ || settling(arrivedAt_)) return false;
    const eng::Vec2 p = touch->getLocation();
    touchStart_ = touchLast_ = p;
    dragging_ = false;
    // Clears the level that createScene() or an earlier touch left here. Otherwise lifting the
    // finger over an empty spot would start that level.
    selectedLevel_ = -1;
    pageContainer_->stopAllActions();
    // Only icons of the current page are tested. On page 1 of a world with 7 levels the range is 5
    // to 6, cut short by the size of levelIcons_.
    const int first = currentPage_ * kIconsPerPage;
    const int end = std::min(first + kIconsPerPage, static_cast<int>(levelIcons_.size()));
    for (int i = first; i < end; ++i) {
        ThreeStatusSprite* icon = levelIcons_[i].get();
        // Icons are laid out in their page: test the finger there.
        const eng::Vec2 inPage = icon->getParent()->convertToNodeSpace(p);
        if (!icon->boundingBox().containsPoint(inPage)) continue;
        // A locked icon only shows the hint. selectedLevel_ stays at -1, so lifting the finger
        // starts nothing.
        if (icon->isLocked()) {
            helpLabel_->setString(text("lsLevelLocked"));
            fitWidth(helpLabel_, kHelpWidth);
            helpLabel_->setVisible(true);
        } else {
            selectedLevel_ = i;
            icon->showSelectedSprite();
        }
        break;
    }
    // Accepted even when no icon was hit, so that a drag can begin anywhere on the page.
    return true;
}

void LevelSelectorScene::touchMoved(eng::Touch* touch) {
    const eng::Vec2 p = touch->getLocation();
    // Sideways movement below 8 units still counts as a tap, which allows for an unsteady finger.
    // Once the limit is crossed the touch remains a drag until it ends, even if the finger comes
    // back to where it started.
    if (!dragging_ && std::fabs(p.x - touchStart_.x) >= kDragStart) {
        dragging_ = true;
        hideHelpLabel();
        restoreSelectedIcon();
    }
    if (!dragging_) return;
    // Adds the step since the last position used. That is still the starting point on the first
    // drag step, so the page catches up with the whole distance: from 600 to 590 it moves by -10.
    pageContainer_->setPositionX(pageContainer_->getPositionX() + p.x - touchLast_.x);
    touchLast_ = p;
}

void LevelSelectorScene::touchEnded(eng::Touch* touch) {
    const eng::Vec2 p = touch->getLocation();
    // Tested before the selected level, because a drag that began on an icon leaves selectedLevel_
    // set and must not start it.
    if (dragging_) {
        // More than 100 to the right goes one page back, and more than 100 to the left goes one
        // page on: from page 1, a drag from 600 to 480 leads to page 2. Shorter drags, and pulls
        // beyond the first or last page, settle on the closest page.
        if (currentPage_ > 0 && p.x - touchStart_.x > kSwipeDistance)
            moveToPage(currentPage_ - 1, kPageMoveTime);
        else if (currentPage_ < getPagesCount() - 1 && touchStart_.x - p.x > kSwipeDistance)
            moveToPage(currentPage_ + 1, kPageMoveTime);
        else
            moveToPage(closestPage(), kPageMoveTime);
    } else if (selectedLevel_ >= 0) {
        startLevel(selectedLevel_);
    }
    dragging_ = false;
    hideHelpLabel();
}

void LevelSelectorScene::touchCancelled(eng::Touch*) {
    // A call came in: nothing starts, the page goes back in place.
    restoreSelectedIcon();
    // Cleared only after the icon has its resting look back, since restoreSelectedIcon() finds the
    // icon through this index.
    selectedLevel_ = -1;
    if (dragging_) moveToPage(closestPage(), kPageMoveTime);
    dragging_ = false;
    hideHelpLabel();
}

void LevelSelectorScene::startLevel(int index) {
    ThreeStatusSprite* icon = getLevelIcon(index);
    if (!icon) return;
    Singleton* state = Singleton::getInstance();
    // Both values receive the page, not the level index. The level itself is identified by the
    // file name set below, which init() uses to find the page again on return.
    state->setLevelPage(currentPage_);
    state->setLevelsXMLIndex(currentPage_);
    state->setLevelXML(icon->getStringParam());
    leaveFor(SceneIdLevel);
}

// Shared by both ways out, a level and the back action, so the music of this screen stops in
// either case before the loading scene takes over.
void LevelSelectorScene::leaveFor(int target) {
    eng::SoundEngine::shared().stopBackgroundMusic();
    LoadingScene::goToScene(SceneIdLevelSelector, target);
}

void LevelSelectorScene::changeScene(eng::Ref* sender) {
    // The back key (no sender) is no tap: it always works.
    if (sender && settling(arrivedAt_)) return;
    ButtonItem* item = senderItem(sender);
    Singleton* state = Singleton::getInstance();
    state->setLevelPage(0);
    state->setLevelsXMLIndex(0);
    state->emptyXMLArray();
    // Without a button item, as with the back key, the destination is the world selector.
    leaveFor(item ? item->getIntParam() : SceneIdWorldSelector);
}

void LevelSelectorScene::keyBackClicked() {
    changeScene(nullptr);
}

void LevelSelectorScene::onEnter() {
    eng::Layer::onEnter();
    // Taken on entering the stage and not in init(), so the time spent building the screen does
    // not count toward settling().
    arrivedAt_ = stageClock();
    eng::DriverHooks::instance().registerStateProvider(className(), [this] { return stateJson(); });
}

void LevelSelectorScene::onExit() {
    // The registered callback holds a bare pointer to this layer, so it must be gone before the
    // layer can be destroyed.
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    sound.stopAllEffects();
    sound.unloadEffect(kCupSound);
    eng::Layer::onExit();
}

// Status, stars and points are read from the saved game at the time of the call, not from what the
// icons show. The levels appear in icon order, locked ones included.
std::string LevelSelectorScene::stateJson() const {
    Singleton* state = Singleton::getInstance();
    JsonArray levels;
    for (const auto& icon : levelIcons_) {
        const std::string file = icon->getStringParam();
        levels.raw(JsonObject()
                       .str("LevelXML", file)
                       .num("Status", state->getSavedLevelStatus(file))
                       .num("Stars", state->getSavedStarsCount(file))
                       .num("Points", state->getSavedPointsCount(file))
                       .done());
    }
    return JsonObject()
        .num("WorldID", worldId_)
        .str("WorldXML", worldXML_)
        .num("CurrentPage", currentPage_)
        .num("PagesCount", getPagesCount())
        .num("SelectedLevel", selectedLevel_)
        .num("HighestAvailableLevel", highestAvailable_)
        .flag("Busy", busy_)
        .flag("Dragging", dragging_)
        .str("HelpText", helpLabel_->getString())
        .flag("HelpVisible", helpLabel_->isVisible())
        .num("Medal", state->getMedalForWorld(worldXML_))
        .raw("levels", levels.done())
        .done();
}

} // namespace noctelle
