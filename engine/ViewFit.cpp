/*
 * Computes the uniform scale and centred viewport, then converts points between pixels and design
 * units with them.
 */
#include "engine/ViewFit.h"

#include <algorithm>

namespace eng {

ViewFit ViewFit::showAll(const Size& design, const Size& frame) {
    ViewFit f;
    f.design = design;
    f.frame = frame;
    if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0) {
        f.scale = 1.f;
        f.viewport = Rect(0, 0, design.width > 0 ? design.width : 0, design.height > 0 ? design.height : 0);
        return f;
    }
    // The smaller ratio makes both sides fit: 1136 x 640 in 1920 x 1080 gives min(1.690, 1.6875) =
    // 1.6875, so a 1917 x 1080 viewport starting at x = 1.5.
    f.scale = std::min(frame.width / design.width, frame.height / design.height);
    float w = design.width * f.scale, h = design.height * f.scale;
    f.viewport = Rect((frame.width - w) * 0.5f, (frame.height - h) * 0.5f, w, h);
    return f;
}

Vec2 ViewFit::pixelToDesign(const Vec2& p) const {
    // Guards the division, as scale is a public field.
    float s = scale > 0 ? scale : 1.f;
    return Vec2((p.x - viewport.origin.x) / s, design.height - (p.y - viewport.origin.y) / s);
}

Vec2 ViewFit::designToPixel(const Vec2& p) const {
    return Vec2(viewport.origin.x + p.x * scale, viewport.origin.y + (design.height - p.y) * scale);
}

} // namespace eng
