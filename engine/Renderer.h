// The drawing seam: a backend (the SDL window, the headless software frames) implements draw().
// The director hands it the frame's quads once per step, and only when one is attached.
#pragma once

namespace eng {

class RenderQueue;

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Draws one whole frame: clear, the quads in order, present. The queue is valid only during the call.
    virtual void draw(const RenderQueue& queue) = 0;
};

} // namespace eng
