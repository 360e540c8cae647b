/*
 * Feeds touches to menus and checks which item hooks run and in what order. Touches are queued on
 * the Director and delivered by the next step, so a whole press, slide and release can be played
 * within one step. LoggingItem records the hooks and Below records touches that get past the
 * menus, both into a Log owned by the test. The image item test calls the item's methods directly
 * and needs neither a scene nor touches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

using namespace eng;
using enginetest::steps;
using Log = std::vector<std::string>;

namespace {

class MenuTest : public enginetest::EngineTest {};

// An item 100 x 50 that logs the three hooks the menu calls, as the game's buttons override them.
class LoggingItem : public MenuItem {
  public:
    static LoggingItem* create(Log* log, std::string name) {
        auto* i = new LoggingItem;
        i->log_ = log;
        i->name_ = name;
        i->setContentSize(Size(100, 50));
        // Captures the log pointer and a copy of the name, not the item, so the callback holds no
        // reference back to its owner.
        i->setCallback([log, name](Ref*) { log->push_back(name + ".callback"); });
        return autoreleased(i);
    }
    void selected() override {
        log_->push_back(name_ + ".selected");
        MenuItem::selected();
    }
    void unselected() override {
        log_->push_back(name_ + ".unselected");
        MenuItem::unselected();
    }
    void activate() override {
        // Logged before the base call, which runs the callback; that is why ".activate" precedes
        // ".callback" in the expected logs.
        log_->push_back(name_ + ".activate");
        MenuItem::activate();
    }

  private:
    Log* log_ = nullptr;
    std::string name_;
};

// A touch-enabled layer that accepts any touch it is offered, so "layer.began" in the log proves
// that no menu took the touch first.
class Below : public Layer {
  public:
    static Below* create(Log* log) {
        auto* b = new Below;
        b->log_ = log;
        b->setTouchEnabled(true);
        return autoreleased(b);
    }
    bool touchBegan(Touch*) override {
        log_->push_back("layer.began");
        return true;
    }

  private:
    Log* log_ = nullptr;
};

void touch(TouchPhase ph, float x, float y, int id = 1) {
    // Only queues the event. The id tells fingers apart, so the events of one touch must share it;
    // nothing reaches a node until steps() runs.
    Director::instance().queueTouch(ph, id, Vec2(x, y));
}

} // namespace

TEST_F(MenuTest, PressSlideOffSlideBackAndRelease) {
    Scene* scene = stage();
    Log log;
    LoggingItem* item = LoggingItem::create(&log, "a");
    Menu* menu = Menu::create({item});
    menu->setPosition(Vec2(0, 0));
    item->setPosition(Vec2(200, 100)); // covers x 150..250, y 75..125
    scene->addChild(menu);
    // Added after the menu at the same z, yet the menu must be offered the touch first.
    scene->addChild(Below::create(&log));

    touch(TouchPhase::Began, 200, 100);
    steps(1);
    EXPECT_EQ(log, (Log{"a.selected"}));
    touch(TouchPhase::Moved, 400, 100);
    touch(TouchPhase::Moved, 210, 110);
    touch(TouchPhase::Ended, 210, 110);
    // One step delivers the three queued events in order: x 400 is outside 150..250 and unselects,
    // 210 is inside and selects again, and the release unselects before it activates.
    steps(1);
    // The log was not cleared, so the first entry is still the press of the earlier step.
    EXPECT_EQ(log,
              (Log{"a.selected", "a.unselected", "a.selected", "a.unselected", "a.activate", "a.callback"}));

    // Released off the item: unselected, never activated; the layer below never saw the touch.
    log.clear();
    touch(TouchPhase::Began, 200, 100);
    touch(TouchPhase::Moved, 600, 100);
    touch(TouchPhase::Ended, 600, 100);
    steps(1);
    EXPECT_EQ(log, (Log{"a.selected", "a.unselected"}));

    // A touch that misses every item goes on to the layer.
    log.clear();
    touch(TouchPhase::Began, 700, 500);
    steps(1);
    EXPECT_EQ(log, (Log{"layer.began"}));
}

TEST_F(MenuTest, ATouchStaysWithTheMenuThatTookIt) {
    Scene* scene = stage();
    Log log;
    LoggingItem* a = LoggingItem::create(&log, "a");
    LoggingItem* b = LoggingItem::create(&log, "b");
    Menu* ma = Menu::create({a});
    Menu* mb = Menu::create({b});
    // The items stay at their menu's origin, so moving the menus places them: a covers x 50..150
    // and b covers x 250..350.
    ma->setPosition(Vec2(100, 100));
    mb->setPosition(Vec2(300, 100));
    scene->addChild(ma);
    scene->addChild(mb);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 300, 100); // onto the other menu's item
    touch(TouchPhase::Ended, 300, 100);
    steps(1);
    // b logs nothing although the finger ends on it: the touch belongs to ma, where it counts as
    // sliding off a.
    EXPECT_EQ(log, (Log{"a.selected", "a.unselected"}));

    // A second finger on the other menu while the first is held is that menu's own touch.
    log.clear();
    touch(TouchPhase::Began, 100, 100, 1);
    touch(TouchPhase::Began, 300, 100, 2);
    touch(TouchPhase::Ended, 300, 100, 2);
    touch(TouchPhase::Ended, 100, 100, 1);
    steps(1);
    // The touches overlap but do not mix: finger 2 completes b while a stays selected, and a is
    // activated only when finger 1 lifts.
    EXPECT_EQ(log, (Log{"a.selected", "b.selected", "b.unselected", "b.activate", "b.callback",
                        "a.unselected", "a.activate", "a.callback"}));
}

TEST_F(MenuTest, HiddenDisabledAndLeavingItemsAreHandled) {
    Scene* scene = stage();
    Log log;
    LoggingItem* a = LoggingItem::create(&log, "a");
    Menu* menu = Menu::create({a});
    menu->setPosition(Vec2(100, 100));
    Node* holder = Node::create();
    holder->addChild(menu);
    scene->addChild(holder);

    a->setEnabled(false);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    a->setEnabled(true);
    holder->setVisible(false); // a hidden ancestor hides the menu too
    touch(TouchPhase::Began, 100, 100, 2);
    touch(TouchPhase::Ended, 100, 100, 2);
    steps(1);
    EXPECT_TRUE(log.empty());

    // Scaling the item scales its hit area.
    holder->setVisible(true);
    a->setScale(3.f);
    // At scale 3 the item is 300 wide and reaches 150 to each side of x 100, so x 240 hits;
    // unscaled it would end at x 150.
    touch(TouchPhase::Began, 100 + 140, 100);
    steps(1);
    EXPECT_EQ(log, (Log{"a.selected"}));
    // The menu leaves the stage mid-touch: its item is unselected, the end is ignored.
    holder->removeFromParent();
    // Checked without a step in between, so the unselect has to come from the removal itself and
    // not from a later touch event.
    EXPECT_EQ(log, (Log{"a.selected", "a.unselected"}));
    touch(TouchPhase::Ended, 240, 100);
    steps(1);
    EXPECT_EQ(log, (Log{"a.selected", "a.unselected"}));
}

TEST_F(MenuTest, ImageItemShowsItsThreeLooks) {
    ASSERT_TRUE(enginetest::writePng(dir + "/up.png", 40, 20));
    ASSERT_TRUE(enginetest::writePng(dir + "/dw.png", 40, 20));
    ASSERT_TRUE(enginetest::writePng(dir + "/lk.png", 40, 20));
    Log log;
    MenuItemImage* item =
        MenuItemImage::create("up.png", "dw.png", "lk.png", [&](Ref*) { log.push_back("cb"); });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    auto shown = [&] {
        // Gives the name of the first visible picture in the order normal, selected, disabled. The
        // cast relies on these nodes being sprites, as they are for items built from files.
        for (Node* n : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
            if (n->isVisible()) return static_cast<Sprite*>(n)->imageName();
        return std::string("none");
    };
    EXPECT_EQ(shown(), "up.png");
    item->selected();
    EXPECT_EQ(shown(), "dw.png");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "lk.png");
    // Called directly, past any check a menu makes, so the item itself must refuse while disabled.
    item->activate();
    EXPECT_TRUE(log.empty()) << "a disabled item runs no callback";
    item->setEnabled(true);
    item->activate();
    EXPECT_EQ(log, (Log{"cb"}));
    // Without a selected or disabled picture the normal one stays.
    MenuItemImage* single = MenuItemImage::create("up.png", "missing.png", "", nullptr);
    // A selected picture that cannot be loaded does not fail the creation, whereas a missing
    // normal picture gives null, as the last check shows.
    ASSERT_NE(single, nullptr);
    single->selected();
    EXPECT_TRUE(single->getNormalImage()->isVisible());
    EXPECT_EQ(MenuItemImage::create("missing.png", "", "", nullptr), nullptr);
}
