#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace eng;
using enginetest::steps;

namespace {

class ActionTest : public enginetest::EngineTest {};

// Runs `make(log)` on a node on stage and returns the step (1-based, counted from the first step
// after runAction) on which the action's final callback ran, or -1 within `limit` steps.
template <class Make> int stepWhereDone(Node* node, Make make, int limit = 400) {
    int doneAt = -1;
    int current = 0;
    node->runAction(Sequence::create({make(), CallFunc::create([&] {
                                          if (doneAt < 0) doneAt = current;
                                      })}));
    for (current = 1; current <= limit && doneAt < 0; ++current)
        Director::instance().step(enginetest::kFrame);
    return doneAt;
}

} // namespace

TEST_F(ActionTest, DurationsAreExactInFrameTime) {
    // At 60 steps per second an action of d seconds ends on step round(d * 60) after it was run;
    // a zero-time action on the next step.
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        int expectedStep;
    } cases[] = {
        {"delay 0", [] { return DelayTime::create(0); }, 1},
        {"delay 1/60", [] { return DelayTime::create(1.f / 60.f); }, 1},
        {"delay 0.1", [] { return DelayTime::create(0.1f); }, 6},
        {"move 1 s", [] { return MoveBy::create(1.f, Vec2(10, 0)); }, 60},
        {"sequence 0.5 + 0.5",
         [] {
             return Sequence::create({DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(1, 1))});
         },
         60},
        {"sequence of thirds",
         [] {
             return Sequence::create(
                 {DelayTime::create(1.f / 3), DelayTime::create(1.f / 3), DelayTime::create(1.f / 3)});
         },
         60},
        {"sequence with zero-time steps",
         [] {
             return Sequence::create(
                 {CallFunc::create([] {}), DelayTime::create(0), DelayTime::create(0.25f), Show::create()});
         },
         15},
        {"spawn ends with the longest",
         [] {
             return Spawn::create(
                 {FadeTo::create(0.2f, 0), ScaleTo::create(0.5f, 2.f), DelayTime::create(0.1f)});
         },
         30},
        {"repeat 3 x 0.1", [] { return Repeat::create(DelayTime::create(0.1f), 3); }, 18},
        {"jump 0.3", [] { return JumpBy::create(0.3f, Vec2(8, 0), 8, 1); }, 18},
        {"instant only", [] { return Hide::create(); }, 1},
    };
    for (const Case& c : cases) {
        Director::instance().reset();
        Scene* scene = stage();
        Node* n = Node::create();
        scene->addChild(n);
        EXPECT_EQ(stepWhereDone(n, c.make), c.expectedStep) << c.name;
    }
}

TEST_F(ActionTest, SequenceRunsChildrenInOrderAndHandsOnLeftoverTime) {
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> log;
    n->runAction(Sequence::create({
        MoveTo::create(0.1f, Vec2(60, 0)),
        CallFunc::create([&] { log.push_back("a"); }),
        MoveBy::create(0.1f, Vec2(0, 60)),
        CallFunc::createWithNode([&](Node* who) { log.push_back(who == n ? "b(node)" : "b(other)"); }),
    }));
    steps(3);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
    EXPECT_TRUE(log.empty());
    steps(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(n->getPositionX(), 60.f);
    EXPECT_NEAR(n->getPositionY(), 0.f, 1e-3); // the next move already got the leftover
    steps(6);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b(node)"}));
    EXPECT_NEAR(n->getPositionY(), 60.f, 1e-4);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    // A long step that covers both halves: the leftover of the first runs the second at once.
    Node* m = Node::create();
    scene->addChild(m);
    m->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 10))}));
    Director::instance().step(0.15f);
    EXPECT_NEAR(m->getPositionX(), 10.f, 1e-4);
    EXPECT_NEAR(m->getPositionY(), 5.f, 1e-3);
}

TEST_F(ActionTest, CallFuncPassesNodeAndUserData) {
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    int payload = 7;
    Node* seenNode = nullptr;
    void* seenData = nullptr;
    Ref* seenObject = nullptr;
    Node* box = Node::create();
    n->runAction(Sequence::create({
        CallFunc::createWithNodeAndData(
            [&](Node* who, void* d) {
                seenNode = who;
                seenData = d;
            },
            &payload),
        CallFunc::createWithNodeAndObject([&](Node*, Ref* o) { seenObject = o; }, box),
    }));
    steps(1);
    EXPECT_EQ(seenNode, n);
    EXPECT_EQ(seenData, &payload);
    EXPECT_EQ(seenObject, box);
}

TEST_F(ActionTest, RepeatForeverKeepsExactRounds) {
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    int rounds = 0;
    n->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; })})));
    steps(60 * 10);
    EXPECT_EQ(rounds, 40); // no drift after 10 s
    // Four hops of a jump loop come back to the start.
    Node* hop = Node::create();
    scene->addChild(hop);
    hop->setPosition(100, 100);
    hop->runAction(RepeatForever::create(Sequence::create(
        {JumpBy::create(0.3f, Vec2(-8, 0), -8, 1), JumpBy::create(0.3f, Vec2(8, 0), 8, 1),
         JumpBy::create(0.3f, Vec2(8, 0), -8, 1), JumpBy::create(0.3f, Vec2(-8, 0), 8, 1)})));
    steps(72);
    EXPECT_NEAR(hop->getPositionX(), 100.f, 1e-3);
    EXPECT_NEAR(hop->getPositionY(), 100.f, 1e-3);
    steps(9); // half way through the first hop: below the line
    EXPECT_LT(hop->getPositionY(), 100.f);
}

TEST_F(ActionTest, FadesScalesAndRotationsReachTheirEnds) {
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    n->setOpacity(100);
    n->runAction(
        Spawn::create({FadeIn::create(0.5f), ScaleTo::create(0.5f, 2.f, 3.f), RotateBy::create(0.5f, 90)}));
    steps(1);
    EXPECT_LT(n->getOpacity(), 20); // FadeIn starts from 0 whatever the opacity was
    steps(29);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3.f);
    EXPECT_NEAR(n->getRotation(), 90.f, 1e-3);
    n->runAction(
        Sequence::create({FadeTo::create(0.1f, 128), DelayTime::create(0.1f), FadeOut::create(0.1f)}));
    steps(6);
    EXPECT_EQ(n->getOpacity(), 128);
    steps(12);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionTest, AnimateRestoresTheFirstFrameOrStaysOnTheLast) {
    Scene* scene = stage();
    unsigned char px[4 * 4 * 4] = {};
    Texture* tex = Texture::createFromPixels(4, 4, px);
    ASSERT_NE(tex, nullptr);
    std::vector<Ptr<SpriteFrame>> held; // the frames outlive each animation
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) {
        held.emplace_back(SpriteFrame::create(tex, Rect(float(i), 0, 1, 1)));
        frames.push_back(held.back().get());
    }
    Sprite* s = Sprite::createWithTexture(tex, Rect(2, 3, 2, 1));
    scene->addChild(s);
    SpriteFrame* before = s->displayFrame();
    Ptr<SpriteFrame> keepBefore(before);

    for (bool restore : {true, false}) {
        s->setDisplayFrame(before);
        Animation* anim = Animation::createWithSpriteFrames(frames, 0.1f);
        anim->setRestoreOriginalFrame(restore);
        std::vector<float> shown;
        s->runAction(Animate::create(anim));
        for (int i = 0; i < 24; ++i) {
            steps(1);
            shown.push_back(s->getTextureRect().origin.x);
        }
        // Frame k shows from step 6k on (0.1 s each); the first frame shows at once.
        EXPECT_FLOAT_EQ(shown[0], 0.f);
        EXPECT_FLOAT_EQ(shown[5], 1.f);
        EXPECT_FLOAT_EQ(shown[11], 2.f);
        EXPECT_FLOAT_EQ(shown[17], 3.f);
        if (restore)
            EXPECT_TRUE(s->isFrameDisplayed(before)) << "restored at the end";
        else
            EXPECT_FLOAT_EQ(s->getTextureRect().origin.x, 3.f) << "stays on the last frame";
    }
}

TEST_F(ActionTest, StoppingFromInsideACallbackIsSafe) {
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    int after = 0;
    n->runAction(Sequence::create({CallFunc::createWithNode([](Node* who) { who->stopAllActions(); }),
                                   CallFunc::create([&] { ++after; })}));
    Ptr<Node> doomed(Node::create()); // held by the test to look at it afterwards
    scene->addChild(doomed);
    doomed->runAction(Sequence::create(
        {DelayTime::create(0.05f), RemoveSelf::create(), CallFunc::create([&] { ++after; })}));
    steps(10);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(doomed->getParent(), nullptr);
    EXPECT_EQ(Director::instance().actionManager().targetCount(), 0u);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffStageOrPaused) {
    Scene* scene = stage();
    Node* n = Node::create();
    n->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    steps(10);
    EXPECT_EQ(n->getPositionX(), 0.f) << "not on stage yet";
    scene->addChild(n);
    steps(3);
    EXPECT_NEAR(n->getPositionX(), 3.f, 1e-4);
    n->pauseSchedulerAndActions();
    steps(10);
    EXPECT_NEAR(n->getPositionX(), 3.f, 1e-4);
    n->resumeSchedulerAndActions();
    steps(3);
    EXPECT_NEAR(n->getPositionX(), 6.f, 1e-4);

    // Tags: find, stop; running one action twice is refused.
    Action* a = DelayTime::create(1);
    a->setTag(5);
    n->runAction(a);
    EXPECT_EQ(n->getActionByTag(5), a);
    n->runAction(a);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    n->stopActionByTag(5);
    EXPECT_EQ(n->getActionByTag(5), nullptr);
}

TEST_F(ActionTest, NodesDroppedOffStageAreNotKeptAliveByTheirWaitingActions) {
    // A screen built and never shown, with actions waiting on its nodes (nested and chained
    // through a call-back's object), is let go at the next change of scene; a node off stage
    // that its owner still holds keeps its actions, and they run once it is on stage.
    ActionManager& am = Director::instance().actionManager();
    stage();
    const long before = Ref::liveCount();
    Ptr<Node> kept(Node::create());
    kept->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    for (int round = 0; round < 3; ++round) {
        Scene* built = Scene::create();
        Node* layer = Node::create();
        built->addChild(layer);
        for (int i = 0; i < 20; ++i) {
            Node* child = Node::create();
            layer->addChild(child);
            child->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
            Node* chained = Node::create(); // held only by the call-back that waits on `child`
            chained->runAction(DelayTime::create(1.f));
            child->runAction(CallFunc::createWithNodeAndObject([](Node*, Ref*) {}, chained));
        }
        layer->runAction(DelayTime::create(5.f));
        steps(2); // the builder's references are gone: only the waiting actions hold the nodes
    }
    EXPECT_EQ(am.targetCount(), 1u + 3u * 41u);
    Scene* next = Scene::create();
    Director::instance().replaceScene(next);
    steps(1);
    EXPECT_EQ(am.targetCount(), 1u) << "only the node that is still held";
    EXPECT_EQ(Ref::liveCount(), before + 2) << "the kept node and its action; the new scene replaced the old";
    next->addChild(kept);
    steps(6);
    EXPECT_NEAR(kept->getPositionX(), 6.f, 1e-4);
}

namespace {
// Writes its name into the log on every step it makes.
class Tick : public ActionInterval {
  public:
    static Tick* create(std::vector<std::string>* log, const char* name, float d, int tag = kInvalidTag) {
        auto* t = autoreleased(new Tick(log, name, d));
        t->setTag(tag);
        return t;
    }
    void update(float) override { log_->push_back(name_); }

  private:
    Tick(std::vector<std::string>* log, const char* name, float d)
        : ActionInterval(d), log_(log), name_(name) {}
    std::vector<std::string>* log_;
    std::string name_;
};
} // namespace

TEST_F(ActionTest, ActionsChangedWhileTheStepRunsKeepTheirOrderAndTiming) {
    // Targets step in the order they got their first action (a target whose actions all ended
    // and that gets new ones goes last), each target's actions in the order they were run; an
    // action stopped before its turn does not step, one run during the step waits for the next.
    Scene* scene = stage();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    for (Node* n : {a, b, c})
        scene->addChild(n);
    std::vector<std::string> log;
    auto frame = [&] {
        log.clear();
        steps(1);
        return log;
    };
    using Log = std::vector<std::string>;
    a->runAction(CallFunc::create([&] {
        log.push_back("a1");
        b->stopActionByTag(2);
        a->runAction(Tick::create(&log, "a4", 1.f));
        c->runAction(Tick::create(&log, "c1", 1.f));
        b->runAction(Tick::create(&log, "b3", 1.f));
    }));
    a->runAction(Tick::create(&log, "a2", 2.f / 60.f));
    b->runAction(Tick::create(&log, "b1", 1.f));
    b->runAction(Tick::create(&log, "b2", 1.f, 2));
    EXPECT_EQ(frame(), (Log{"a1", "a2", "b1"}));
    EXPECT_EQ(a->numberOfRunningActions(), 2u);
    EXPECT_EQ(b->numberOfRunningActions(), 2u);
    EXPECT_EQ(frame(), (Log{"a2", "a4", "b1", "b3", "c1"}));
    EXPECT_EQ(frame(), (Log{"a4", "b1", "b3", "c1"}));

    b->stopAllActions();
    b->runAction(Tick::create(&log, "b4", 1.f));
    EXPECT_EQ(frame(), (Log{"a4", "c1", "b4"}));

    // A callback that ends every action of its own target and runs a new one; one that stops
    // the next target's actions before their turn.
    a->runAction(CallFunc::create([&] {
        log.push_back("stop a");
        a->stopAllActions();
        a->runAction(Tick::create(&log, "a5", 1.f));
        c->stopAllActions();
    }));
    EXPECT_EQ(frame(), (Log{"a4", "stop a", "b4"}));
    EXPECT_EQ(frame(), (Log{"b4", "a5"}));
    EXPECT_EQ(Director::instance().actionManager().targetCount(), 2u);
}
