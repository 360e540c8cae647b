/*
 * Checks the scene tree: transforms, child order, drawing, the enter and exit hooks, and the
 * refusal of tree changes during a draw. Geometry is checked by converting points between node and
 * world space, with y pointing up. Drawing is checked by visiting a node with a RenderQueue and
 * reading back the quads, whose order is the drawing order. The hook tests use local Node
 * subclasses that log or meddle from inside the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Node.h"
#include "engine/RenderQueue.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace eng;
using enginetest::steps;

namespace {

class NodeTest : public enginetest::EngineTest {};

// Compares with a tolerance because rotation brings in sine and cosine rounding.
void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
    EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}

// A node whose transform comes from elsewhere (as a sprite bound to a physics body).
class Puppet : public Node {
  public:
    static Puppet* create() { return autoreleased(new Puppet); }
    AffineTransform nodeToParentTransform() const override {
        // No rotation or scale, just a shift by (500, 7), so the fixed transform shows up as a
        // plain offset in the sums below.
        return AffineTransform::make(1, 0, 0, 1, 500, 7);
    }
};

} // namespace

TEST_F(NodeTest, TransformTurnsClockwiseAroundTheAnchor) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(Vec2(200, 100));
    expectNear(n->convertToWorldSpace(Vec2(50, 25)), Vec2(200, 100)); // the anchor sits on the position
    n->setRotation(90);
    // The point lies 50 to the right of the anchor (50, 25); a quarter turn clockwise makes that
    // 50 downwards, so (200, 100) becomes (200, 50).
    expectNear(n->convertToWorldSpace(Vec2(100, 25)), Vec2(200, 50)); // right edge turns downwards
    n->setScaleX(2);
    // The scale acts on the node's own x axis before the turn: 100 x 50 becomes 200 x 50, and the
    // quarter turn swaps the sides to 50 x 200.
    Rect bb = n->boundingBox();
    EXPECT_NEAR(bb.size.width, 50, 1e-3);
    EXPECT_NEAR(bb.size.height, 200, 1e-3);
    expectNear(n->convertToNodeSpace(n->convertToWorldSpace(Vec2(3, 4))), Vec2(3, 4));
    // Flip by negative scale mirrors around the anchor.
    Node* f = Node::create();
    f->setContentSize(Size(10, 10));
    f->setAnchorPoint(Vec2(0.5f, 0.5f));
    f->setScaleX(-1);
    // The corner lies at (-5, -5) from the anchor; mirroring x gives (5, -5), and the position is
    // still (0, 0).
    expectNear(f->convertToWorldSpace(Vec2(0, 0)), Vec2(5, -5));
    // Ignoring the anchor for the position puts the bottom-left corner on it.
    Node* g = Node::create();
    g->setContentSize(Size(10, 10));
    g->setAnchorPoint(Vec2(0.5f, 0.5f));
    g->ignoreAnchorPointForPosition(true);
    g->setPosition(Vec2(20, 20));
    expectNear(g->convertToWorldSpace(Vec2(0, 0)), Vec2(20, 20));
    // Children combine with their parents; an overridden transform is used everywhere.
    Puppet* p = Puppet::create();
    Node* child = Node::create();
    child->setPosition(Vec2(1, 2));
    p->addChild(child);
    Node* root = Node::create();
    root->setPosition(Vec2(100, 0));
    root->addChild(p);
    // x is 100 + 500 + 1 and y is 0 + 7 + 2: the root's position, the puppet's shift and the
    // child's position.
    expectNear(child->convertToWorldSpace(Vec2()), Vec2(601, 9));
    // The box is in the parent's space, so the root's 100 does not count here.
    expectNear(p->boundingBox().origin, Vec2(500, 7));
}

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndDrawNegativeZBehindTheParent) {
    Node* root = Node::create();
    std::vector<Node*> made;
    int zs[] = {0, -1, 2, 0, -1};
    for (int i = 0; i < 5; ++i) {
        Node* c = Node::create();
        // The tag records the order of arrival, so the lists below show how equal z values are
        // settled.
        c->setTag(i);
        root->addChild(c, zs[i]);
    }
    std::vector<int> order;
    for (Node* c : root->getChildren())
        order.push_back(c->getTag());
    // z -1 holds tags 1 and 4, z 0 holds 0 and 3, z 2 holds 2; within a z the earlier arrival
    // comes first.
    EXPECT_EQ(order, (std::vector<int>{1, 4, 0, 3, 2}));
    root->reorderChild(root->getChildByTag(0), 0); // moves after its equal-z sibling
    order.clear();
    for (Node* c : root->getChildren())
        order.push_back(c->getTag());
    EXPECT_EQ(order, (std::vector<int>{1, 4, 3, 0, 2}));

    // Drawing order: z < 0 children, the node itself, then the rest.
    unsigned char px[4] = {255, 255, 255, 255};
    Texture* tex = Texture::createFromPixels(1, 1, px);
    Sprite* parent = Sprite::createWithTexture(tex);
    for (int z : {1, -2, 0}) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(Vec2(float(z * 10), 0));
        parent->addChild(s, z);
    }
    parent->setPosition(Vec2(1000, 0));
    RenderQueue q;
    parent->visit(q);
    ASSERT_EQ(q.size(), 4u);
    std::vector<float> xs;
    for (auto& quad : q.quads())
        xs.push_back(quad.v[0].pos.x);
    // Left edges of quads 1 wide. The parent is centred on 1000 and starts at 999.5; children are
    // placed from that corner and centred too, so z -2 gives 999.5 - 20 - 0.5 = 979, z 0 gives 999
    // and z 1 gives 1009.
    EXPECT_EQ(xs, (std::vector<float>{979.f, 999.5f, 999.f, 1009.f}));
    // A hidden node hides its subtree; opacity multiplies only where cascading is on.
    parent->setOpacity(128);
    q.clear();
    parent->visit(q);
    // Quad 0 is the child with z -2 and quad 1 is the parent, so the parent's opacity has not
    // reached the child yet.
    EXPECT_EQ(q.quads()[0].color.a, 255);
    EXPECT_EQ(q.quads()[1].color.a, 128);
    parent->setCascadeOpacityEnabled(true);
    q.clear();
    parent->visit(q);
    EXPECT_EQ(q.quads()[0].color.a, 128);
    parent->setVisible(false);
    q.clear();
    parent->visit(q);
    EXPECT_TRUE(q.empty());
}

TEST_F(NodeTest, LifecycleReachesTheWholeSubtreeAndSurvivesChangesFromHooks) {
    std::vector<std::string> log;
    struct Hooked : Node {
        std::vector<std::string>* log;
        std::string name;
        std::function<void()> onEnterHook;
        void onEnter() override {
            log->push_back(name + ".enter");
            Node::onEnter();
            if (onEnterHook) {
                // The hook is copied out and cleared before it runs, so it fires once and the
                // member can change while the copy is running.
                auto h = onEnterHook;
                onEnterHook = nullptr;
                h();
            }
        }
        void onExit() override {
            log->push_back(name + ".exit");
            Node::onExit();
        }
    };
    auto make = [&](const std::string& name) {
        auto* h = new Hooked;
        h->log = &log;
        h->name = name;
        return autoreleased(h);
    };
    Scene* scene = stage();
    Hooked* a = make("a");
    Hooked* b = make("b");
    Hooked* c = make("c");
    a->addChild(b);
    a->addChild(c);
    // b's onEnter removes its sibling c and adds a new child d to a: no crash, no double entry.
    b->onEnterHook = [&] {
        c->removeFromParent();
        a->addChild(make("d"));
    };
    scene->addChild(a);
    // c is gone before its turn and never enters. d joins while a is still entering its children
    // and must be entered exactly once.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter", "d.enter"}));
    EXPECT_EQ(a->getChildrenCount(), 2u);
    log.clear();
    a->removeFromParent();
    // Parents come first because each hook logs before it calls the base, which passes the call on
    // to the children.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.exit", "d.exit"}));
}

TEST_F(NodeTest, TreeChangesWhileDrawingAreRefused) {
    struct Meddler : Node {
        Node* victim = nullptr;
        void draw(RenderQueue&, const AffineTransform&, const Color4B&) override {
            // Both changes hit the tree while it is being walked: one adds to the node being
            // drawn, the other removes a sibling still to be visited.
            addChild(Node::create());
            if (victim) victim->removeFromParent();
        }
    };
    auto* m = autoreleased(new Meddler);
    Node* root = Node::create();
    Node* other = Node::create();
    root->addChild(m);
    root->addChild(other);
    m->victim = other;
    RenderQueue q;
    testing::internal::CaptureStderr();
    root->visit(q);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m->getChildrenCount(), 0u);
    EXPECT_EQ(other->getParent(), root);
    // The refusal has to be reported on stderr, not just silently ignored.
    EXPECT_NE(err.find("refused"), std::string::npos);
    // The lock must end with the visit, or later tree changes would be refused as well.
    EXPECT_FALSE(Node::isTreeWalkLocked());
    // Adding a node that already has a parent is refused too.
    Node* elsewhere = Node::create();
    testing::internal::CaptureStderr();
    elsewhere->addChild(other);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(other->getParent(), root);
}
