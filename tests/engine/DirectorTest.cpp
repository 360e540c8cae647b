/*
 * Drives the singleton Director through scene changes, a stopped clock and drawing. The scenes
 * under test write their hooks and their destruction into a shared Log, so one comparison covers
 * both the order of calls and the moment of release. Requests such as runWithScene take effect at
 * the next step, which is why checks sit on both sides of steps().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Layer.h"
#include "engine/MoveBy.h"
#include "engine/RenderQueue.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

using namespace eng;
using enginetest::steps;
using Log = std::vector<std::string>;

namespace {

class DirectorTest : public enginetest::EngineTest {};

class LoggedScene : public Scene {
  public:
    static LoggedScene* create(Log* log, std::string name) {
        auto* s = new LoggedScene;
        s->log_ = log;
        s->name_ = std::move(name);
        return autoreleased(s);
    }
    // Writes through the raw log_ pointer, so the Log must outlive the scene.
    ~LoggedScene() override { log_->push_back(name_ + ".released"); }
    void onEnter() override {
        log_->push_back(name_ + ".onEnter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(name_ + ".didFinish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back(name_ + ".onExit");
        Scene::onExit();
    }

  private:
    Log* log_ = nullptr;
    std::string name_;
};

class CountingRenderer : public Renderer {
  public:
    void draw(const RenderQueue& q) override {
        ++frames;
        // Overwritten on each draw while frames adds up, so quads describes the latest frame
        // alone.
        quads = q.size();
    }
    int frames = 0;
    size_t quads = 0;
};

} // namespace

TEST_F(DirectorTest, ReplacementHappensAtTheNextStepOldExitsAndIsReleasedBeforeNewEnters) {
    Log log;
    Director& d = Director::instance();
    d.runWithScene(LoggedScene::create(&log, "a"));
    EXPECT_EQ(d.runningScene(), nullptr);
    steps(1);
    EXPECT_EQ(log, (Log{"a.onEnter", "a.didFinish"}));
    log.clear();
    d.replaceScene(LoggedScene::create(&log, "b"));
    EXPECT_TRUE(log.empty());
    steps(1);
    EXPECT_EQ(log, (Log{"a.onExit", "a.released", "b.onEnter", "b.didFinish"}));

    // Two replacements before a step: the last wins, the other is never shown.
    log.clear();
    d.replaceScene(LoggedScene::create(&log, "c"));
    d.replaceScene(LoggedScene::create(&log, "e"));
    steps(1);
    // c never enters, so its one trace is its destruction, which comes after e is on stage.
    EXPECT_EQ(log, (Log{"b.onExit", "b.released", "e.onEnter", "e.didFinish", "c.released"}));
    log.clear();
    d.end();
    EXPECT_EQ(log, (Log{"e.onExit", "e.released"}));
    EXPECT_TRUE(d.isEnded());
    steps(1);
    EXPECT_EQ(d.runningScene(), nullptr);
}

TEST_F(DirectorTest, StoppedAnimationFreezesTimeAndKeepsEventsForLater) {
    Director& d = Director::instance();
    Scene* scene = stage();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    steps(10);
    uint64_t frames = d.frames();
    d.stopAnimation();
    d.queueBackKey();
    steps(30);
    EXPECT_EQ(d.frames(), frames);
    // 60 units in 1 s is 1 unit a step: 10 steps ran and the 30 stopped ones moved nothing.
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3);
    d.startAnimation();
    steps(50);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
    // stage() ran 1 step, then 10 and 50 counted: 61 steps of 1/60 s.
    EXPECT_NEAR(d.elapsedTime(), 61.0 / 60.0, 1e-5);
}

TEST_F(DirectorTest, DrawsOnlyWithARendererAttached) {
    ASSERT_TRUE(enginetest::writePng(dir + "/p.png", 2, 2));
    Director& d = Director::instance();
    Scene* scene = stage();
    Sprite* s = Sprite::create("p.png");
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    CountingRenderer r;
    steps(2);
    EXPECT_EQ(r.frames, 0);
    d.setRenderer(&r);
    steps(2);
    EXPECT_EQ(r.frames, 2);
    EXPECT_EQ(r.quads, 1u);
    // The Director outlives the local r, so its pointer is cleared before r goes out of scope.
    d.setRenderer(nullptr);
}
