/*
 * Keeps the set of ids whose press was accepted and lets later events through only for those,
 * converting their pixels with the current fit.
 */
#include "engine/sdl/PointerMapper.h"

namespace eng {

void PointerMapper::setView(const Size& design, const Size& pixels) {
    // Touches in progress stay down and use the new fit from their next event.
    fit_ = ViewFit::showAll(design, pixels);
}

bool PointerMapper::insideView(const Vec2& p) const {
    const Rect& v = fit_.viewport;
    // Half-open ranges: a viewport from 0 to 1136 accepts x = 0 but not 1136.
    return p.x >= v.minX() && p.x < v.maxX() && p.y >= v.minY() && p.y < v.maxY();
}

bool PointerMapper::press(int id, const Vec2& pixel, Vec2& design) {
    if (!insideView(pixel)) return false;
    down_.insert(id);
    design = fit_.pixelToDesign(pixel);
    return true;
}

bool PointerMapper::move(int id, const Vec2& pixel, Vec2& design) {
    if (!isDown(id)) return false;
    design = fit_.pixelToDesign(pixel);
    return true;
}

bool PointerMapper::release(int id, const Vec2& pixel, Vec2& design) {
    if (!down_.erase(id)) return false;
    design = fit_.pixelToDesign(pixel);
    return true;
}

bool PointerMapper::cancel(int id, const Vec2& pixel, Vec2& design) {
    return release(id, pixel, design);
}

} // namespace eng
