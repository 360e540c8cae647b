/*
 * Checks the entrance animations and the button pulse by placing a node on stage, starting an
 * animation and stepping frames, 60 to the second. Position, scale, opacity and visibility are
 * then compared at chosen moments. The node has to stand at its home before the call, because that
 * is where an entrance ends.
 */
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "engine/Sprite.h"
#include "tests/ui/UiTestEnv.h"
#include "ui/Button.h"

namespace noctelle {
namespace {

// The expected numbers depend on the size of the picture and on the two points below, so changing
// any of these means working out the tables again.
class SingletonAnimationsTest : public UiTest {
  protected:
    // A 40 x 20 picture at its home (500, 300), on stage.
    eng::Sprite* placed() {
        eng::Sprite* s = eng::Sprite::create("GFX/Common/bt_a_up.png");
        s->setPosition(kHome);
        stage({s});
        return s;
    }
    const eng::Vec2 kHome{500, 300};
    const eng::Vec2 kFrom{100, 100};
};

// Positions are built up from float steps over many frames, so they are compared with a small
// tolerance.
void expectNear(const eng::Vec2& got, const eng::Vec2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
}

TEST_F(SingletonAnimationsTest, EveryModeStartsHiddenAndEndsAtHome) {
    // Delay 0.2 s (12 frames), duration 0.5 s; the node is 40 x 20.
    struct Case {
        int mode;
        // Off-screen starts follow from the 1136 x 640 screen and the node's size. Mode 3 starts
        // two widths beyond the right edge, 1136 + 2 * 40 = 1216, and mode 12 one width beyond,
        // 1136 + 40 = 1176. Mode 4 starts at 640 + 2 * 20 = 680.
        eng::Vec2 start;
        float scale;
        int opacity;
    } cases[] = {
        {0, {500, 300}, 1, 255},   {1, {100, 100}, 1, 255},  {2, {-80, 100}, 1, 255},
        {3, {1216, 100}, 1, 255},  {4, {100, 680}, 1, 255},  {5, {100, -40}, 1, 255},
        {6, {100, 100}, 0, 255},   {7, {100, 100}, 6, 255},  {8, {100, 100}, 0, 255},
        {9, {100, 100}, 6, 255},   {10, {100, 100}, 6, 255}, {11, {-40, 100}, 1, 255},
        {12, {1176, 100}, 1, 255}, {13, {500, 300}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new node for each case, so no action or scale is carried over from the mode before.
        eng::Sprite* s = placed();
        Singleton::animateIn(s, c.mode, 0.2f, 0.5f, kFrom);
        // The start state is set during the call itself, before any frame has run, and the node
        // stays hidden until the delay is over.
        EXPECT_FALSE(s->isVisible());
        expectNear(s->getPosition(), c.start);
        EXPECT_FLOAT_EQ(s->getScale(), c.scale);
        EXPECT_EQ(s->getOpacity(), c.opacity);
        frames(11);
        EXPECT_FALSE(s->isVisible()) << "still waiting for its delay";
        frames(1);
        EXPECT_TRUE(s->isVisible());
        frames(60); // the longest entrance (mode 10) lasts 1.0 s
        expectNear(s->getPosition(), kHome);
        EXPECT_FLOAT_EQ(s->getScale(), 1.f);
        EXPECT_EQ(s->getOpacity(), 255);
        // Nothing may keep running after the entrance, or it could still move the node later.
        EXPECT_EQ(s->numberOfRunningActions(), 0u);
    }
}

TEST_F(SingletonAnimationsTest, DurationsOfTheTimedModes) {
    struct Case {
        int mode;
        int frames; // after the delay
        eng::Vec2 position;
        float scale;
    } cases[] = {
        {1, 15, {300, 200}, 1},                                 // half of the given 0.5 s
        {6, 15, {300, 200}, 0.5f},                              // zoom and move share the duration
        {8, 18, {500, 300}, 1.2f},                              // move home in 0.3 s; first zoom step 0.3 s
        {9, 18, {500, 300}, 0.8f},  {10, 30, {500, 300}, 0.1f}, // 0.3 s to 0.8, then 0.2 s to 0.1
        {11, 24, {505, 300}, 1},                                // overshoots by width / 8 after 0.4 s
        {11, 36, {497.5f, 300}, 1},                             // back by width / 16 after 0.2 s more
        {12, 24, {495, 300}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " after " + std::to_string(c.frames));
        eng::Sprite* s = placed();
        Singleton::animateIn(s, c.mode, 0.2f, 0.5f, kFrom);
        // The first 12 frames are the 0.2 s delay. For mode 1, 15 more are half of its 0.5 s,
        // which puts the node midway between (100, 100) and (500, 300), at (300, 200).
        frames(12 + c.frames);
        expectNear(s->getPosition(), c.position);
        EXPECT_NEAR(s->getScale(), c.scale, 1e-4);
    }
}

TEST_F(SingletonAnimationsTest, ShortFormsAndUnknownModes) {
    // From the current position, with the default 0.5 s.
    eng::Sprite* s = placed();
    // Without a starting point the node zooms where it stands: 15 of the 30 frames bring the scale
    // from 0 to 0.5.
    Singleton::animateIn(s, 6, 0.f);
    EXPECT_EQ(s->getPosition(), kHome);
    frames(15);
    EXPECT_NEAR(s->getScale(), 0.5f, 1e-4);

    s = placed();
    Singleton::animateIn(s, 1, 0.f, kFrom);
    frames(15);
    expectNear(s->getPosition(), {300, 200});

    s = placed();
    // Here the last argument is a duration, not a point. After 30 frames, half of 1.0 s, the
    // opacity is about 255 / 2, and the tolerance of 1 allows for rounding.
    Singleton::animateIn(s, 13, 0.f, 1.0f);
    frames(30);
    EXPECT_NEAR(s->getOpacity(), 127, 1);

    s = placed();
    Singleton::animateIn(s, 14, 0.f);
    frames(60);
    EXPECT_FALSE(s->isVisible()) << "no such entrance: the node stays hidden";
}

TEST_F(SingletonAnimationsTest, ButtonsSlideOverTheScreenSizeOfTheirMenu) {
    Button* b = Button::buttonWithImage("GFX/Common/bt_a", nullptr, nullptr, false, {900, 300});
    stage({b});
    Singleton::animateIn(b, 12, 0.f);
    // A button counts as 1136 wide here, not as wide as its picture, so it starts at 1136 + 1136 =
    // 2272. The overshoot below is an eighth of that width, 142.
    expectNear(b->getPosition(), {2272, 300});
    frames(24);
    expectNear(b->getPosition(), {900 - 142, 300});
    // After the overshoot at 0.4 s, the swing back and the return home take another 0.3 s, or 18
    // frames.
    frames(18);
    expectNear(b->getPosition(), {900, 300});
}

TEST_F(SingletonAnimationsTest, PulseRunsForever) {
    eng::Sprite* s = placed();
    Singleton::animateBT(s);
    // Each swing lasts 60 frames, so the samples fall on the turning points.
    const float expected[] = {0.95f, 1.05f, 0.95f, 1.05f};
    for (float scale : expected) {
        frames(60);
        EXPECT_NEAR(s->getScale(), scale, 1e-4);
    }
    // The repetition is a single action that doesn't finish, so it goes on until something stops
    // it.
    EXPECT_EQ(s->numberOfRunningActions(), 1u);
}

} // namespace
} // namespace noctelle
