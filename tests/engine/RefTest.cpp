/*
 * Checks reference counting through the autorelease pool, the Ptr holder and the node tree. A node
 * that counts its own destruction shows exactly when the last reference goes, and the counts show
 * who still holds one.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/AutoreleasePool.h"
#include "engine/Node.h"
#include "engine/Ptr.h"

using namespace eng;
using enginetest::steps;

namespace {
class RefTest : public enginetest::EngineTest {};

// The counter belongs to the test and must outlive the node, since the destructor writes through
// the pointer.
class Counted : public Node {
  public:
    static Counted* create(int* deaths) {
        auto* c = new Counted;
        c->deaths_ = deaths;
        return autoreleased(c);
    }
    ~Counted() override { ++*deaths_; }

  private:
    int* deaths_ = nullptr;
};
} // namespace

TEST_F(RefTest, AutoreleasedObjectsLiveUntilTheEndOfTheStep) {
    int deaths = 0;
    Counted* loose = Counted::create(&deaths);
    Counted* kept = Counted::create(&deaths);
    Ptr<Counted> holder(kept);
    EXPECT_EQ(loose->referenceCount(), 1u);
    // One reference belongs to the pool and one to the holder.
    EXPECT_EQ(kept->referenceCount(), 2u);
    EXPECT_TRUE(AutoreleasePool::instance().contains(loose));
    steps(1);
    EXPECT_EQ(deaths, 1) << "the loose one went with the pool";
    EXPECT_EQ(kept->referenceCount(), 1u);
    holder = nullptr;
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, PtrRetainsAndReleasesAcrossCopiesMovesAndSelfAssignment) {
    int deaths = 0;
    Ptr<Counted> a(Counted::create(&deaths));
    // Draining drops the pool's reference, so the counts below come from Ptr holders alone.
    AutoreleasePool::instance().drain();
    {
        Ptr<Counted> b = a;
        EXPECT_EQ(a->referenceCount(), 2u);
        Ptr<Counted> c = std::move(b);
        // The move hands over b's reference, so the count stays at 2 and b is left empty.
        EXPECT_EQ(a->referenceCount(), 2u);
        EXPECT_FALSE(b);
        c = c; // self-assignment keeps the object
        EXPECT_EQ(a->referenceCount(), 2u);
        Ptr<Node> base = c; // converts to a base holder
        EXPECT_EQ(a->referenceCount(), 3u);
    }
    EXPECT_EQ(a->referenceCount(), 1u);
    a.reset();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, TreeOwnsItsChildrenAndFreesThemWithTheRoot) {
    int deaths = 0;
    long before = Ref::liveCount();
    {
        Ptr<Counted> root(Counted::create(&deaths));
        for (int i = 0; i < 3; ++i) {
            Counted* c = Counted::create(&deaths);
            c->addChild(Counted::create(&deaths));
            root->addChild(c);
        }
        steps(1);
        EXPECT_EQ(deaths, 0);
        root->getChildren()[0]->removeFromParent();
        // The removed child takes its own child with it.
        EXPECT_EQ(deaths, 2);
    }
    // One root, three children and three grandchildren make seven.
    EXPECT_EQ(deaths, 7);
    EXPECT_EQ(Ref::liveCount(), before);
}
