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
    // Texture rows run downwards, node space upwards from the bottom-left corner.
    const float h = r.size.height;
    eng::Vec2 a = s->convertToWorldSpace(eng::Vec2(float(left - x0), h - float(bottom + 1 - y0)));
    eng::Vec2 b = s->convertToWorldSpace(eng::Vec2(float(right + 1 - x0), h - float(top - y0)));
    const float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
    return eng::Rect(minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY);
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
