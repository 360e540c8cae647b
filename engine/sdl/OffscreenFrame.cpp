#include "engine/sdl/OffscreenFrame.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/Director.h"
#include "engine/RenderQueue.h"
#include "engine/sdl/SdlRenderer.h"

namespace eng {

OffscreenFrame::OffscreenFrame(int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_) drawer_ = std::make_unique<SdlRenderer>(renderer_, false);
}

OffscreenFrame::~OffscreenFrame() {
    drawer_.reset(); // drops the textures' copies before their renderer goes
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenFrame::render(const RenderQueue& queue) {
    if (drawer_) drawer_->draw(queue);
}

void OffscreenFrame::renderRunningScene() {
    RenderQueue q;
    Director::instance().buildRenderQueue(q);
    render(q);
}

Color4B OffscreenFrame::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint8* p = row + x * 4; // RGBA32: bytes R, G, B, A
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool OffscreenFrame::savePng(const std::string& path) const {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        std::fprintf(stderr, "screenshot: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace eng
