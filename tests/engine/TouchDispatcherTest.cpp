/*
 * Drives touches and the back key through the director and checks which layers hear of them, and
 * in what order. Input is only queued at first; a step hands it to the dispatcher, which asks
 * layers in priority order whether they claim the touch and sends later phases to those that did.
 * Probe layers write what they receive to a log shared within a test, so comparing that log checks
 * both delivery and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

using namespace eng;
using enginetest::steps;

namespace {

class TouchDispatcherTest : public enginetest::EngineTest {};

// A layer that logs what it gets and takes touches when told to.
class Probe : public Layer {
  public:
    // The log is borrowed, so it must outlive the events sent to the probe. Priority and
    // swallowing are set before touches are enabled, so the layer is fully configured by the time
    // it can receive any.
    static Probe* create(std::vector<std::string>* log, std::string name, bool claims, int priority,
                         bool swallows) {
        auto* p = new Probe;
        p->log_ = log;
        p->name_ = std::move(name);
        p->claims_ = claims;
        p->setTouchPriority(priority);
        p->setSwallowsTouches(swallows);
        p->setTouchEnabled(true);
        return autoreleased(p);
    }
    // Logs first, then runs the hook, so the hook acts in the middle of a dispatch. The return
    // value decides whether this layer owns the touch and gets its later phases.
    bool touchBegan(Touch* t) override {
        log_->push_back(name_ + ".began");
        if (onBegan) onBegan();
        return claims_;
    }
    void touchMoved(Touch*) override { log_->push_back(name_ + ".moved"); }
    void touchEnded(Touch* t) override { log_->push_back(name_ + ".ended"); }
    void touchCancelled(Touch*) override { log_->push_back(name_ + ".cancelled"); }
    void keyBackClicked() override { log_->push_back(name_ + ".back"); }
    // Empty unless a test sets it, hence the check before the call.
    std::function<void()> onBegan;

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
    bool claims_ = false;
};

// Queues a whole touch and delivers it in a single step, so all three phases are handled within
// one frame.
void tap(const Vec2& p, int id = 1) {
    Director::instance().queueTouch(TouchPhase::Began, id, p);
    Director::instance().queueTouch(TouchPhase::Moved, id, p + Vec2(1, 1));
    Director::instance().queueTouch(TouchPhase::Ended, id, p + Vec2(1, 1));
    steps(1);
}

using Log = std::vector<std::string>;

} // namespace

// The layer at -5 is asked first but declines, so the touch passes on to late0. That one claims
// and swallows it, so second0 is not even asked, and the decliner gets no later phases.
TEST_F(TouchDispatcherTest, LowerPriorityFirstAndASwallowingOwnerKeepsTheTouch) {
    Scene* scene = stage();
    Log log;
    // Registered out of priority order on purpose; equal priorities keep registration order.
    scene->addChild(Probe::create(&log, "late0", true, 0, true));
    scene->addChild(Probe::create(&log, "first-5", false, -5, true));
    scene->addChild(Probe::create(&log, "second0", false, 0, true));
    tap(Vec2(10, 10));
    EXPECT_EQ(log, (Log{"first-5.began", "late0.began", "late0.moved", "late0.ended"}));
}

// Layer a claims without swallowing, so b is asked as well; b swallows, so c hears nothing. Both
// owners then get each later phase in priority order.
TEST_F(TouchDispatcherTest, NonSwallowingOwnersShareAndUnclaimedTouchesAreDropped) {
    Scene* scene = stage();
    Log log;
    scene->addChild(Probe::create(&log, "a", true, 0, false));
    scene->addChild(Probe::create(&log, "b", true, 1, true));
    scene->addChild(Probe::create(&log, "c", true, 2, true));
    tap(Vec2(5, 5));
    EXPECT_EQ(log, (Log{"a.began", "b.began", "a.moved", "b.moved", "a.ended", "b.ended"}));

    log.clear();
    Scene* other = Scene::create();
    Director::instance().replaceScene(other);
    // The scene change needs a step to take effect; after it the layers of the old scene no longer
    // receive touches.
    steps(1);
    other->addChild(Probe::create(&log, "nobody", false, 0, true));
    tap(Vec2(5, 5));
    EXPECT_EQ(log, (Log{"nobody.began"}));
    // A touch that nobody claimed must leave no record behind, even though its later phases were
    // delivered too.
    EXPECT_EQ(Director::instance().touchDispatcher().activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, HandlersAddedOrRemovedDuringAnEventChangeTheNextEvent) {
    Scene* scene = stage();
    Log log;
    Probe* first = Probe::create(&log, "first", false, -1, true);
    Probe* victim = Probe::create(&log, "victim", true, 0, true);
    scene->addChild(first);
    scene->addChild(victim);
    bool done = false;
    first->onBegan = [&] {
        // The hook runs again on the second tap. Without this guard it would remove the victim
        // twice and add a second newcomer.
        if (done) return;
        done = true;
        victim->removeFromParent();
        scene->addChild(Probe::create(&log, "newcomer", true, 0, true));
    };
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"first.began"})) << "the removed layer gets nothing, the new one waits";
    log.clear();
    tap(Vec2(1, 1), 2);
    EXPECT_EQ(log, (Log{"first.began", "newcomer.began", "newcomer.moved", "newcomer.ended"}));
}

TEST_F(TouchDispatcherTest, EventsAreQueuedUntilTheStepAndFollowTheirOwner) {
    Scene* scene = stage();
    Log log;
    Probe* p = Probe::create(&log, "p", true, 0, true);
    p->setKeypadEnabled(true);
    scene->addChild(p);
    Director::instance().queueTouch(TouchPhase::Began, 3, Vec2(1, 1));
    Director::instance().queueBackKey();
    EXPECT_TRUE(log.empty()) << "nothing before the step";
    steps(1);
    EXPECT_EQ(log, (Log{"p.began", "p.back"}));
    // A second began with the same id cancels the first; the owner leaving drops its touches.
    log.clear();
    // Touch 3 was never ended, so p still owns it when the new began arrives; p must see the
    // cancel before the new touch.
    Director::instance().queueTouch(TouchPhase::Began, 3, Vec2(2, 2));
    steps(1);
    EXPECT_EQ(log, (Log{"p.cancelled", "p.began"}));
    // Removal drops the touch at once, without a step and without a cancelled call, as the
    // unchanged log at the end confirms.
    p->removeFromParent();
    EXPECT_EQ(Director::instance().touchDispatcher().activeTouchCount(), 0u);
    Director::instance().queueTouch(TouchPhase::Ended, 3, Vec2(2, 2));
    Director::instance().queueBackKey();
    steps(1);
    EXPECT_EQ(log, (Log{"p.cancelled", "p.began"}));
}

TEST_F(TouchDispatcherTest, PixelsMapToDesignUnitsWithTheShowAllFit) {
    // The smaller ratio wins: 1024 / 1136 is about 0.901, against 768 / 640 = 1.2. The drawn
    // height is then about 576.9, leaving bars of about 95.55 pixels above and below.
    ViewFit f = ViewFit::showAll(Size(1136, 640), Size(1024, 768));
    EXPECT_FLOAT_EQ(f.scale, 1024.f / 1136.f);
    EXPECT_NEAR(f.viewport.origin.y, (768 - 640 * f.scale) / 2, 1e-3);
    Vec2 d = f.pixelToDesign(Vec2(0, f.viewport.origin.y)); // top-left of the drawn area
    EXPECT_NEAR(d.x, 0.f, 1e-3);
    // Pixel y grows downwards and design y upwards, so the top edge of the drawn area maps to 640,
    // not 0.
    EXPECT_NEAR(d.y, 640.f, 1e-3);
    Vec2 back = f.designToPixel(Vec2(568, 320));
    EXPECT_NEAR(back.x, 512.f, 1e-3);
    EXPECT_NEAR(back.y, 384.f, 1e-3);
    // A view without size would give a scale of 0, useless for mapping pixels back, so the fit
    // falls back to 1.
    ViewFit bad = ViewFit::showAll(Size(1136, 640), Size(0, 0));
    EXPECT_FLOAT_EQ(bad.scale, 1.f);
}
