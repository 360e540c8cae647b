// One textured quad of a frame, as the drawing backends receive it: the four corners already in
// design space (1136 x 640, origin bottom-left, after every node transform), the matching texture
// coordinates in texture pixels (origin top-left), a colour (tint times opacity) and a blend mode.
#pragma once
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Vec2.h"

namespace eng {

class Texture;

enum class BlendMode {
    Normal,  // src * a + dst * (1 - a), straight alpha
    Additive // src * a + dst (particles)
};

struct QuadVertex {
    Vec2 pos; // design space
    Vec2 tex; // texture pixels, (0,0) = top-left corner of the texture's first pixel
};

struct Quad {
    // nullptr = a plain rectangle of `color` (no texture).
    Texture* texture = nullptr;
    // Corners of the node-space rectangle in the order bottom-left, bottom-right, top-right,
    // top-left; draw as the triangles (0,1,2) and (0,2,3). Rotated or flipped frames only change
    // the texture coordinates.
    QuadVertex v[4];
    // Bounding box of the four texture coordinates, in texture pixels (origin top-left).
    Rect source;
    // Multiplies every texel: rgb = node colour tint, a = displayed opacity.
    Color4B color;
    BlendMode blend = BlendMode::Normal;
    // true: bilinear sampling; false: nearest pixel.
    bool linearFilter = true;
};

} // namespace eng
