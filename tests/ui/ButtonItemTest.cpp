/*
 * Drives buttons with made-up touches and checks the picture shown, the callback counts, the
 * clicks and the press lock. A touch test stages its buttons, sends touches by finger id and runs
 * a frame before it reads the outcome. The lock lives in the shared Singleton as a started flag
 * and the pressed item, so one held button shuts out the others until its own touch ends, slides
 * off or is cancelled. The first and last tests send no touches and pin which pictures a base name
 * resolves to.
 */
#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "tests/ui/UiTestEnv.h"
#include "ui/Button.h"
#include "ui/ButtonItem.h"

namespace noctelle {
namespace {

using eng::TouchPhase;

class ButtonItemTest : public UiTest {
  protected:
    // A button that counts its callbacks.
    Button* counted(const std::string& base, int* calls, eng::Vec2 at, bool lockable = false) {
        // The callback keeps the raw pointer, so the counter must still exist whenever a touch can
        // activate the button.
        return Button::buttonWithImage(
            base, nullptr, [calls](eng::Ref*) { ++*calls; }, lockable, at);
    }
    // Gives the image name of the first visible picture, asked in the order normal, selected,
    // disabled. The cast is unchecked, so every picture has to be a Sprite.
    static std::string shown(ButtonItem* item) {
        for (eng::Node* n : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
            if (n && n->isVisible()) return static_cast<eng::Sprite*>(n)->imageName();
        return "";
    }
    // The length test must come first: for a name shorter than the tail the unsigned subtraction
    // would wrap round and compare() would throw.
    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(ButtonItemTest, ResolvesItsThreePictures) {
    // The first two cases share a base and differ only in the lockable flag, so the second one's
    // missing locked picture comes from the flag and not from a missing file.
    struct Case {
        const char* base;
        bool lockable;
        const char *normal, *pressed, *locked; // "" = no picture of its own
    } cases[] = {
        {"GFX/Common/bt_a", true, "bt_a_up.png", "bt_a_dw.png", "bt_a_lk.png"},
        {"GFX/Common/bt_a", false, "bt_a_up.png", "bt_a_dw.png", ""},
        // A full file name makes a single-picture button: pressed falls back to the same picture.
        {"GFX/Common/bt_single.png", false, "bt_single.png", "bt_single.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + (c.lockable ? " lockable" : ""));
        ButtonItem* item = ButtonItem::buttonItemWithImage(c.base, nullptr, nullptr, c.lockable);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getIsLockable(), c.lockable);
        EXPECT_FALSE(item->getActivateOnTouch());
        EXPECT_TRUE(endsWith(static_cast<eng::Sprite*>(item->getNormalImage())->imageName(), c.normal));
        ASSERT_NE(item->getSelectedImage(), nullptr);
        EXPECT_TRUE(endsWith(static_cast<eng::Sprite*>(item->getSelectedImage())->imageName(), c.pressed));
        if (*c.locked) {
            ASSERT_NE(item->getDisabledImage(), nullptr);
            EXPECT_TRUE(endsWith(static_cast<eng::Sprite*>(item->getDisabledImage())->imageName(), c.locked));
        } else {
            EXPECT_EQ(item->getDisabledImage(), nullptr);
        }
        // Disabled: the locked look when there is one, else the normal picture.
        item->setEnabled(false);
        EXPECT_TRUE(endsWith(shown(item), *c.locked ? c.locked : c.normal));
    }
    EXPECT_EQ(ButtonItem::buttonItemWithImage("GFX/Common/none", nullptr, nullptr, false), nullptr);
}

TEST_F(ButtonItemTest, SecondFingerOnAnotherButtonIsIgnored) {
    int a = 0, b = 0;
    Button* first = counted("GFX/Common/bt_a", &a, {200, 300});
    Button* second = counted("GFX/Common/bt_a", &b, {600, 300});
    stage({first, second});
    Singleton* state = Singleton::getInstance();

    touch(TouchPhase::Began, 1, 200, 300);
    frames(1);
    EXPECT_EQ(state->getTouchStarted(), 1);
    // The flag says that a press is held and this pointer says by which item; both must stay with
    // finger 1 through the whole touch of finger 2.
    EXPECT_EQ(state->getPressedButton(), first->getButtonItem());
    EXPECT_TRUE(endsWith(shown(first->getButtonItem()), "bt_a_dw.png"));
    EXPECT_EQ(clicks(), 1);

    touch(TouchPhase::Began, 2, 600, 300);
    frames(1);
    EXPECT_EQ(clicks(), 1) << "no click for the ignored press";
    EXPECT_TRUE(endsWith(shown(second->getButtonItem()), "bt_a_up.png"));
    EXPECT_EQ(state->getPressedButton(), first->getButtonItem());

    // Finger 2 lifts right over the second button, so b would rise here if its press had been
    // taken.
    touch(TouchPhase::Ended, 2, 600, 300);
    frames(1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(state->getTouchStarted(), 1) << "the ignored finger does not clear the lock";

    touch(TouchPhase::Ended, 1, 200, 300);
    frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(state->getTouchStarted(), 0);
    EXPECT_TRUE(endsWith(shown(first->getButtonItem()), "bt_a_up.png"));

    // The lock is free again: the other button now takes a press.
    touch(TouchPhase::Began, 3, 600, 300);
    // Press and release arrive before a single frame runs and still count as a full press: b goes
    // from 0 to 1 and the clicks from 1 to 2.
    touch(TouchPhase::Ended, 3, 600, 300);
    frames(1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(ButtonItemTest, SlidingOffReleasesTheLockWithoutCallback) {
    int a = 0, b = 0;
    Button* first = counted("GFX/Common/bt_a", &a, {200, 300});
    Button* second = counted("GFX/Common/bt_a", &b, {600, 300});
    stage({first, second});
    Singleton* state = Singleton::getInstance();

    touch(TouchPhase::Began, 1, 200, 300);
    // The finger moves to the centre of the second button, so a press that passed from one button
    // to the other would show up in its picture or in b.
    touch(TouchPhase::Moved, 1, 600, 300);
    frames(1);
    EXPECT_EQ(state->getTouchStarted(), 0) << "leaving the item deselects it";
    EXPECT_TRUE(endsWith(shown(first->getButtonItem()), "bt_a_up.png"));
    EXPECT_TRUE(endsWith(shown(second->getButtonItem()), "bt_a_up.png")) << "the touch stays with its menu";
    touch(TouchPhase::Ended, 1, 600, 300);
    frames(1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // One click and no callback: the click belongs to the press, and sliding off does not take it
    // back.
    EXPECT_EQ(clicks(), 1);

    // A cancelled touch also gives the lock back.
    touch(TouchPhase::Began, 2, 200, 300);
    touch(TouchPhase::Cancelled, 2, 200, 300);
    frames(1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(state->getTouchStarted(), 0);
}

TEST_F(ButtonItemTest, ActivateOnTouchShowsOnPressAndHidesOnRelease) {
    std::vector<std::string> log;
    Button* hint = Button::buttonWithImage("GFX/Common/bt_a", nullptr,
                                           [&log](eng::Ref* s) { log.push_back(s ? "press" : "null"); },
                                           false, {300, 300});
    ButtonItem* item = hint->getButtonItem();
    item->setActivateOnTouch(true);
    item->setEnableEndSelector(true);
    // The end callback is handed the item itself as sender; a different sender would be logged as
    // "other".
    item->setEndSelector([&log, item](eng::Ref* s) { log.push_back(s == item ? "end" : "other"); });
    stage({hint});

    touch(TouchPhase::Began, 1, 300, 300);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"press"}));
    // Released over the item: deselection and activation both call the end callback.
    touch(TouchPhase::Ended, 1, 300, 300);
    frames(1);
    // One release gives two "end" entries, so an end callback has to bear being run twice in a
    // row.
    EXPECT_EQ(log, (std::vector<std::string>{"press", "end", "end"}));

    log.clear();
    touch(TouchPhase::Began, 2, 300, 300);
    touch(TouchPhase::Moved, 2, 900, 300);
    touch(TouchPhase::Ended, 2, 900, 300);
    frames(1);
    // Sliding away deselects the item, which gives the one "end"; the release outside activates
    // nothing and adds no second.
    EXPECT_EQ(log, (std::vector<std::string>{"press", "end"}));

    // Without the end callback enabled the release does nothing.
    log.clear();
    item->setEnableEndSelector(false);
    touch(TouchPhase::Began, 3, 300, 300);
    touch(TouchPhase::Ended, 3, 300, 300);
    frames(1);
    // A single "press" also shows that the main callback runs on the press and not again on the
    // release.
    EXPECT_EQ(log, (std::vector<std::string>{"press"}));
    // The lock comes free even when no end callback runs; otherwise the next press on another
    // button would be ignored.
    EXPECT_EQ(Singleton::getInstance()->getTouchStarted(), 0);
}

TEST_F(ButtonItemTest, DisabledOrHiddenButtonNeverClicks) {
    int a = 0;
    Button* b = counted("GFX/Common/bt_a", &a, {300, 300}, true);
    stage({b});
    // Nothing enables the button between the rounds, so the hidden round starts from a button that
    // is already disabled.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "disabled" : "hidden");
        if (round == 0)
            b->setIsEnabled(false);
        else
            b->setIsVisible(false);
        EXPECT_FALSE(b->getButtonItem()->isEnabled());
        // The helper asks the picture nodes and not the button, so it still names the locked
        // picture when the button is hidden.
        EXPECT_TRUE(endsWith(shown(b->getButtonItem()), "bt_a_lk.png"));
        touch(TouchPhase::Began, 1, 300, 300);
        touch(TouchPhase::Ended, 1, 300, 300);
        frames(1);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(clicks(), 0);
        EXPECT_EQ(Singleton::getInstance()->getTouchStarted(), 0);
    }
    // This one call undoes both rounds: the item is enabled again without a setIsEnabled(true).
    b->setIsVisible(true);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->getButtonItem()->isEnabled());
    touch(TouchPhase::Began, 2, 300, 300);
    touch(TouchPhase::Ended, 2, 300, 300);
    frames(1);
    EXPECT_EQ(a, 1);
}

TEST_F(ButtonItemTest, ScaledBlankButtonIsAnInvisibleHitArea) {
    int a = 0;
    Button* area = counted("GFX/Common/ct_pixel_blank.png", &a, {500, 300});
    area->setScaleX(200);
    area->setScaleY(100);
    area->setOpacity(120);
    EXPECT_EQ(area->getMenu()->getOpacity(), 120);
    stage({area});
    // Inside the 200 x 100 area around the position, then just outside it.
    touch(TouchPhase::Began, 1, 590, 340);
    touch(TouchPhase::Ended, 1, 590, 340);
    touch(TouchPhase::Began, 2, 610, 300);
    touch(TouchPhase::Ended, 2, 610, 300);
    frames(1);
    // The area reaches 100 to each side and 50 up and down from (500, 300). The first touch is off
    // by (90, 40) and hits, the second by 110 to the right and misses, so the count stops at 1.
    EXPECT_EQ(a, 1);
}

TEST_F(ButtonItemTest, SpriteFrameButtonNeedsItsNormalFrame) {
    eng::Texture* tex = eng::TextureCache::instance().addImage("GFX/Common/bt_a_up.png");
    ASSERT_NE(tex, nullptr);
    eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(tex, eng::Rect(0, 0, 40, 20)),
                                                     "sheet_bt_up.png");
    // Only the "_up.png" frame of this base was added. The button is lockable, so its missing
    // disabled image is due to the missing frame and not to the flag.
    Button* b = Button::buttonWithSpriteFrame("sheet_bt", nullptr, nullptr, true, {10, 10});
    ASSERT_NE(b, nullptr);
    ButtonItem* item = b->getButtonItem();
    EXPECT_NE(item->getSelectedImage(), nullptr) << "no pressed frame: the normal frame again";
    EXPECT_EQ(item->getDisabledImage(), nullptr) << "no locked frame in the cache";
    EXPECT_EQ(b->getPosition(), eng::Vec2(10, 10));
    EXPECT_EQ(Button::buttonWithSpriteFrame("sheet_none", nullptr, nullptr, false, {0, 0}), nullptr);
}

} // namespace
} // namespace noctelle
