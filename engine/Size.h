// A width and height in design units (or texture pixels where a header says so).
// Trivially copyable; used for content sizes, the window size and sprite-frame sizes.
#pragma once

namespace eng {

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

} // namespace eng
