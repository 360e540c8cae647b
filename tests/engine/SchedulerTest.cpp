/*
 * Checks when scheduled work runs: per-step updates by priority, timers by interval, delay and
 * repeat count, and what happens when callbacks change the schedule. Nodes are placed on a stage
 * scene and time moves only when a test steps it, at 60 steps to the second, so firing times can
 * be compared as exact frame numbers. Callbacks record into locals captured by reference, which
 * stay alive while the test steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Node.h"
#include "engine/Ptr.h"
#include "engine/Scheduler.h"

using namespace eng;
using enginetest::steps;

namespace {

class SchedulerTest : public enginetest::EngineTest {};

// A node that logs its updates.
class Updater : public Node {
  public:
    static Updater* create(std::vector<std::string>* log, std::string name) {
        auto* u = new Updater;
        u->log_ = log;
        u->name_ = std::move(name);
        return autoreleased(u);
    }
    void update(float) override { log_->push_back(name_); }

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

} // namespace

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationBeforeTimers) {
    Scene* scene = stage();
    std::vector<std::string> log;
    Updater* a = Updater::create(&log, "a0");
    Updater* b = Updater::create(&log, "b-1");
    Updater* c = Updater::create(&log, "c0");
    Updater* d = Updater::create(&log, "d5");
    for (Node* n :
         {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c), static_cast<Node*>(d)})
        scene->addChild(n);
    // c registers before a although a joined the scene first, so c0 ahead of a0 in the log shows
    // that registration order breaks a priority tie, not child order.
    c->scheduleUpdate();
    d->scheduleUpdateWithPriority(5);
    a->scheduleUpdate();
    b->scheduleUpdateWithPriority(-1);
    a->schedule("tick", [&](float) { log.push_back("timer"); });
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b-1", "c0", "a0", "d5", "timer"}));
}

TEST_F(SchedulerTest, TimersFireOnExactStepsWithoutDrift) {
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<uint64_t> once, every, delayed;
    auto frame = [] { return Director::instance().frames(); };
    // Frames are counted relative to this point, because the director's frame number need not
    // start at zero here.
    uint64_t start = frame();
    n->scheduleOnce(
        "once", [&](float) { once.push_back(frame() - start); }, 0.f);
    n->schedule(
        "every",
        [&](float dt) {
            every.push_back(frame() - start);
            EXPECT_FLOAT_EQ(dt, 0.1f);
        },
        0.1f);
    // The arguments after the callback are interval 0.5, 2 repeats and delay 1: the first call
    // comes at frame 60, then two more follow 30 frames apart.
    n->schedule(
        "delayed", [&](float) { delayed.push_back(frame() - start); }, 0.5f, 2, 1.f);
    // Three seconds are 180 steps, and a 0.1 s tick takes 6 of them, so 30 ticks are due, the last
    // one exactly on frame 180.
    steps(60 * 3);
    EXPECT_EQ(once, (std::vector<uint64_t>{1}));
    ASSERT_EQ(every.size(), 30u); // 3 s of 0.1 s ticks, not one lost to rounding
    EXPECT_EQ(every[0], 6u);
    EXPECT_EQ(every[29], 180u);
    EXPECT_EQ(delayed, (std::vector<uint64_t>{60, 90, 120})); // after 1 s, then twice more
    EXPECT_FALSE(n->isScheduled("delayed"));
    EXPECT_TRUE(n->isScheduled("every"));

    // A long frame catches up with the missed ticks instead of slipping.
    every.clear();
    // The previous tick fell on the last step, so 0.35 s holds three whole ticks with 0.05 s left
    // over. The callback still expects 0.1 for each, not the length of the long frame.
    Director::instance().step(0.35f);
    EXPECT_EQ(every.size(), 3u);
    steps(3);
    EXPECT_EQ(every.size(), 4u); // 0.35 + 0.05 = the fourth tick
}

TEST_F(SchedulerTest, WorkRegisteredDuringAStepStartsOnTheNextStep) {
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> log;
    n->scheduleOnce(
        "first",
        [&](float) {
            log.push_back("first@" + std::to_string(Director::instance().frames()));
            n->scheduleOnce(
                "second",
                [&](float) { log.push_back("second@" + std::to_string(Director::instance().frames())); }, 0);
            // "never" was due in this same step, but "first" was registered ahead of it and
            // cancels it before its turn.
            n->unschedule("never");
        },
        0);
    n->scheduleOnce(
        "never", [&](float) { log.push_back("never"); }, 0);
    uint64_t f = Director::instance().frames();
    steps(3);
    EXPECT_EQ(
        log, (std::vector<std::string>{"first@" + std::to_string(f + 1), "second@" + std::to_string(f + 2)}));
}

TEST_F(SchedulerTest, PauseResumeAndUnscheduleFromInsideCallbacks) {
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule(
        "t",
        [&](float) {
            if (++ticks == 3) n->unschedule("t");
        },
        0);
    // Two ticks run before the pause, and the five paused steps add none. After resuming, the
    // third tick unschedules itself, so the remaining steps leave the count at 3.
    steps(2);
    n->pauseSchedulerAndActions();
    steps(5);
    EXPECT_EQ(ticks, 2);
    n->resumeSchedulerAndActions();
    steps(5);
    EXPECT_EQ(ticks, 3);

    // A node removed (with cleanup) from its own timer stops there and is freed safely.
    Node* child = Node::create();
    scene->addChild(child);
    int calls = 0;
    child->schedule(
        "suicide",
        [&](float) {
            ++calls;
            child->removeFromParent();
        },
        0);
    steps(3);
    EXPECT_EQ(calls, 1);

    // Work scheduled on a node off stage waits for onEnter.
    Ptr<Node> later(Node::create());
    int laterCalls = 0;
    // The Ptr keeps this node alive while no parent owns it; otherwise the pool would release it
    // during the steps below.
    later->schedule(
        "x", [&](float) { ++laterCalls; }, 0);
    steps(3);
    EXPECT_EQ(laterCalls, 0);
    scene->addChild(later.get());
    steps(3);
    // An interval of 0 fires once per step, so three steps on stage give three calls, with no
    // catching up for the time off stage.
    EXPECT_EQ(laterCalls, 3);
}
