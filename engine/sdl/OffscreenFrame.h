// A frame drawn in memory with SDL's software renderer, for headless screenshots and pixel
// tests: the same SdlRenderer as the window, on an RGBA surface (1136 x 640 by default) that
// can be read back or saved as PNG. Needs no window and no video driver.
#pragma once
#include <memory>
#include <string>

#include "engine/Color.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng {

class RenderQueue;
class SdlRenderer;

class OffscreenFrame {
  public:
    explicit OffscreenFrame(int width = 1136, int height = 640);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // False when the surface or the software renderer could not be made (nothing then draws).
    bool ok() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws one frame of the queue (black borders where the fit leaves them).
    void render(const RenderQueue& queue);
    // Draws the running scene as it is now (Director::buildRenderQueue).
    void renderRunningScene();
    // The pixel at (x, y) of the surface, origin top-left; transparent black outside.
    Color4B pixel(int x, int y) const;
    // Writes the surface as a PNG; false (with a message on stderr) when it cannot.
    bool savePng(const std::string& path) const;

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
};

} // namespace eng
