// Where a picture or a text really shows on screen: the design-space rectangle around its pixels
// that are not (nearly) transparent. Layout tests use it to see a text cross a panel's border or
// touch another one, which the nodes' boxes (line height, picture margins) cannot tell.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Rect.h"
#include "engine/Sprite.h"

namespace noctelle {

// An empty rectangle (size 0 at the origin) when the sprite shows nothing.
inline eng::Rect inkRect(eng::Sprite* s, int alpha = 48) {
    if (!s || !s->getTexture() || !s->getTexture()->surface()) return eng::Rect();
    SDL_Surface* surf = s->getTexture()->surface();
    const eng::Rect r = s->getTextureRect();
    const int x0 = std::max(0, int(r.minX())), y0 = std::max(0, int(r.minY()));
    const int x1 = std::min(surf->w, int(r.maxX())), y1 = std::min(surf->h, int(r.maxY()));
    int left = x1, right = -1, top = y1, bottom = -1;
    for (int y = y0; y < y1; ++y) {
        const Uint8* row = static_cast<const Uint8*>(surf->pixels) + y * surf->pitch;
        for (int x = x0; x < x1; ++x) {
            if (row[x * 4 + 3] < alpha) continue; // RGBA32: alpha is the fourth byte
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return eng::Rect();
    // Texture rows run downwards, node space upwards from the bottom-left corner; a turned
    // sprite gives the box around its four turned corners. A frame trimmed in its sheet is drawn
    // at its offset inside the sprite's untrimmed size.
    const float h = r.size.height;
    eng::Vec2 at;
    if (eng::SpriteFrame* f = s->displayFrame())
        at = eng::Vec2(f->offset().x + (s->getContentSize().width - r.size.width) / 2,
                       f->offset().y + (s->getContentSize().height - r.size.height) / 2);
    const float l = at.x + float(left - x0), rr = at.x + float(right + 1 - x0);
    const float lo = at.y + h - float(bottom + 1 - y0), hi = at.y + h - float(top - y0);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const eng::Vec2& c : {eng::Vec2(l, lo), eng::Vec2(rr, lo), eng::Vec2(l, hi), eng::Vec2(rr, hi)}) {
        const eng::Vec2 w = s->convertToWorldSpace(c);
        minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
    }
    return eng::Rect(minX, minY, maxX - minX, maxY - minY);
}

inline bool inkInside(const eng::Rect& in, const eng::Rect& out) {
    return in.minX() >= out.minX() && in.maxX() <= out.maxX() && in.minY() >= out.minY() &&
           in.maxY() <= out.maxY();
}

// True when the two are closer than `gap` units (touching counts).
inline bool inkNear(const eng::Rect& a, const eng::Rect& b, float gap) {
    return !(a.maxX() + gap <= b.minX() || b.maxX() + gap <= a.minX() || a.maxY() + gap <= b.minY() ||
             b.maxY() + gap <= a.minY());
}

inline std::string describe(const eng::Rect& r) {
    return "(" + std::to_string(int(r.minX())) + ", " + std::to_string(int(r.minY())) + ") - (" +
           std::to_string(int(r.maxX())) + ", " + std::to_string(int(r.maxY())) + ")";
}

} // namespace noctelle
