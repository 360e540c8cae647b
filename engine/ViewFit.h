// The show-all fit of the design area into the device view: one uniform scale, the whole design
// area visible, borders on the two sides that are left over. The SDL backend uses it to place its
// viewport and to turn mouse or finger pixels into design units.
#pragma once
#include "engine/Rect.h"
#include "engine/Size.h"
#include "engine/Vec2.h"

namespace eng {

struct ViewFit {
    Size design{1136.f, 640.f}; // design units
    Size frame{1136.f, 640.f};  // device view, pixels
    float scale = 1.f;          // pixels per design unit
    // The drawn area in frame pixels, origin top-left of the view (SDL's convention).
    Rect viewport{0.f, 0.f, 1136.f, 640.f};

    // Show-all fit; a zero or negative size gives scale 1 and a viewport of the design size.
    static ViewFit showAll(const Size& design, const Size& frame);
    // View pixel (origin top-left, y down) -> design point (origin bottom-left, y up).
    Vec2 pixelToDesign(const Vec2& pixel) const;
    // Design point -> view pixel.
    Vec2 designToPixel(const Vec2& point) const;
};

} // namespace eng
