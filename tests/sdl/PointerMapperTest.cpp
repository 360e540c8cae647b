#include "engine/sdl/PointerMapper.h"

#include <gtest/gtest.h>

#include <string>

using eng::PointerMapper;
using eng::Size;
using eng::Vec2;

namespace {

struct MapCase {
    float w, h; // window pixels
    Vec2 pixel; // press, origin top-left
    bool taken;
    Vec2 design; // where it lands, origin bottom-left
};

TEST(PointerMapper, MapsPressesThroughTheLetterboxAndIgnoresTheBorders) {
    const MapCase cases[] = {
        // The design size: pixels are design units, y flipped.
        {1136, 640, {0, 0}, true, {0, 640}},
        {1136, 640, {568, 320}, true, {568, 320}},
        {1136, 640, {1135, 639}, true, {1135, 1}},
        // Twice as big: every design unit is two pixels.
        {2272, 1280, {2272 / 2, 1280 / 2}, true, {568, 320}},
        {2272, 1280, {200, 1000}, true, {100, 140}},
        // Wider (1336 x 640): 100-pixel borders left and right.
        {1336, 640, {99, 320}, false, {}},
        {1336, 640, {100, 320}, true, {0, 320}},
        {1336, 640, {1235, 320}, true, {1135, 320}},
        {1336, 640, {1236, 320}, false, {}},
        // Taller (1136 x 840): 100-pixel borders top and bottom.
        {1136, 840, {568, 99}, false, {}},
        {1136, 840, {568, 100}, true, {568, 640}},
        {1136, 840, {568, 740}, false, {}},
        // A 4:3 window at half scale (568 x 426): 53-pixel bands above and below.
        {568, 426, {284, 213}, true, {568, 320}},
        {568, 426, {284, 20}, false, {}},
        // Outside the window altogether.
        {1136, 640, {-1, 10}, false, {}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)) + " at " +
                     std::to_string(c.pixel.x) + "," + std::to_string(c.pixel.y));
        PointerMapper m;
        m.setView(Size(1136, 640), Size(c.w, c.h));
        Vec2 d(-1, -1);
        ASSERT_EQ(m.press(1, c.pixel, d), c.taken);
        if (!c.taken) continue;
        EXPECT_NEAR(d.x, c.design.x, 0.01f);
        EXPECT_NEAR(d.y, c.design.y, 0.01f);
    }
}

TEST(PointerMapper, ATouchStartedInTheBorderStaysIgnoredAndOneStartedInsideIsFollowedOut) {
    PointerMapper m;
    m.setView(Size(1136, 640), Size(1336, 640));
    Vec2 d;
    EXPECT_FALSE(m.press(1, Vec2(50, 300), d));
    EXPECT_FALSE(m.move(1, Vec2(600, 300), d)) << "dragged in from the border";
    EXPECT_FALSE(m.release(1, Vec2(600, 300), d));

    ASSERT_TRUE(m.press(2, Vec2(600, 300), d));
    ASSERT_TRUE(m.move(2, Vec2(20, 300), d)) << "a drag that leaves the picture keeps going";
    EXPECT_NEAR(d.x, -80, 0.01f);
    EXPECT_TRUE(m.release(2, Vec2(20, 300), d));
    EXPECT_FALSE(m.move(2, Vec2(600, 300), d)) << "ended";

    ASSERT_TRUE(m.press(3, Vec2(600, 300), d));
    m.forgetAll();
    EXPECT_FALSE(m.release(3, Vec2(600, 300), d));
}

} // namespace
