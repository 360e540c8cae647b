// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty. Nodes build one from position,
// anchor, scale and rotation; the drawing backends receive quad corners already transformed.
#pragma once
#include <algorithm>

#include "engine/Rect.h"
#include "engine/Vec2.h"

namespace eng {

struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return AffineTransform(); }
    static constexpr AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a;
        t.b = b;
        t.c = c;
        t.d = d;
        t.tx = tx;
        t.ty = ty;
        return t;
    }

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const {
        Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                     apply(Vec2(r.maxX(), r.maxY())), apply(Vec2(r.minX(), r.maxY()))};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // This transform followed by `then` (child-to-parent concatenated with parent-to-world).
    constexpr AffineTransform concat(const AffineTransform& t) const {
        return make(a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d,
                    tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty);
    }
    // Inverse; a degenerate transform (zero scale) gives the identity rather than infinities.
    AffineTransform inverted() const {
        float det = a * d - b * c;
        if (det == 0.f) return identity();
        float k = 1.f / det;
        return make(k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty));
    }
    constexpr bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

} // namespace eng
