/*
 * Draws shapes, text and single pixels into one RGBA surface in memory and writes it out as PNG.
 * Lines and rings work out a coverage for each nearby pixel from the distance of its centre to the
 * shape, and `blend` clips and mixes it in; text is rendered by SDL_ttf and blitted instead. Fonts
 * are opened on first use, one per size, and kept until `setFont` or the destructor closes them.
 * `setFont` has to succeed before text appears, and without a surface the drawing calls do
 * nothing.
 */
#include "tools/PlotCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace noctelle {

PlotCanvas::PlotCanvas(int width, int height, PlotColor background)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    // RGBA32 means the bytes lie as R, G, B, A on every platform, which `blend` and `pixel` rely
    // on.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_)
        SDL_FillRect(surface_, nullptr,
                     SDL_MapRGBA(surface_->format, background.r, background.g, background.b, background.a));
}

PlotCanvas::~PlotCanvas() {
    for (auto& f : fonts_)
        if (f.second) TTF_CloseFont(f.second);
    if (surface_) SDL_FreeSurface(surface_);
}

bool PlotCanvas::setFont(const std::string& file) {
    for (auto& f : fonts_)
        if (f.second) TTF_CloseFont(f.second);
    fonts_.clear();
    // The given font, else a plain one the system is likely to have.
    const char* const fallbacks[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                     "/usr/share/fonts/TTF/DejaVuSans.ttf"};
    fontFile_ = file;
    // Opening size 12 is the test of the file; on success that font stays cached.
    if (font(12)) return true;
    for (const char* f : fallbacks) {
        // The failed try left a null under size 12, which `font` would return again without trying
        // the new file.
        fonts_.clear();
        fontFile_ = f;
        if (font(12)) return true;
    }
    fonts_.clear();
    fontFile_.clear();
    return false;
}

TTF_Font* PlotCanvas::font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (!fontFile_.empty() && (TTF_WasInit() || TTF_Init() == 0)) f = TTF_OpenFont(fontFile_.c_str(), size);
    // A failure is stored too, so a file that cannot be opened is tried once per size; callers
    // must check for null.
    fonts_[size] = f;
    return f;
}

// Mixes `c` into one pixel; coverage may exceed 1 inside a shape and is clamped. Opaque black at
// coverage 0.5 over white gives 255 - 127.5, rounded to 128. Alpha moves towards 255 by the same
// fraction.
void PlotCanvas::blend(int x, int y, PlotColor c, float coverage) {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Uint8* p = static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4; // R, G, B, A
    const float a = std::min(1.f, std::max(0.f, coverage)) * (c.a / 255.f);
    p[0] = static_cast<Uint8>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<Uint8>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<Uint8>(std::lround(p[2] + (c.b - p[2]) * a));
    p[3] = static_cast<Uint8>(std::lround(p[3] + (255 - p[3]) * a));
}

void PlotCanvas::fillRect(int x, int y, int w, int h, PlotColor c) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            blend(i, j, c, 1.f);
}

void PlotCanvas::disc(float cx, float cy, float radius, PlotColor c) {
    const int x0 = static_cast<int>(std::floor(cx - radius - 1)),
              x1 = static_cast<int>(std::ceil(cx + radius + 1));
    const int y0 = static_cast<int>(std::floor(cy - radius - 1)),
              y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) {
            const float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy);
            blend(i, j, c, radius + 0.5f - d);
        }
}

void PlotCanvas::line(float x0, float y0, float x1, float y1, float width, PlotColor c) {
    // Every pixel near the segment once, covered by its distance to it: smooth edges, no seams.
    const float r = std::max(0.5f, width * 0.5f);
    const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int by1 = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int j = std::max(0, by0); j <= std::min(height_ - 1, by1); ++j)
        for (int i = std::max(0, bx0); i <= std::min(width_ - 1, bx1); ++i) {
            const float px = i + 0.5f, py = j + 0.5f;
            // Place of the pixel's nearest point along the segment, 0 at the start and 1 at the
            // end. The clamp below rounds the ends, and a segment of no length becomes a dot. From
            // (0, 0.5) to (10, 0.5) with width 4, pixel (5, 2) has t = 0.55, d = 2 and coverage
            // 0.5.
            float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.f;
            t = std::min(1.f, std::max(0.f, t));
            const float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            if (d < r + 0.5f) blend(i, j, c, r + 0.5f - d);
        }
}

void PlotCanvas::ring(float cx, float cy, float radius, float width, PlotColor c) {
    const float r = radius + width * 0.5f + 1;
    for (int j = static_cast<int>(cy - r); j <= static_cast<int>(cy + r); ++j)
        for (int i = static_cast<int>(cx - r); i <= static_cast<int>(cx + r); ++i) {
            // Distance to the circle's middle line: with width 2, coverage is full up to 0.5, half
            // at 1 and gone at 1.5. Parts off the canvas are dropped by `blend`.
            const float d = std::fabs(std::hypot(i + 0.5f - cx, j + 0.5f - cy) - radius);
            if (d < width * 0.5f + 0.5f) blend(i, j, c, width * 0.5f + 0.5f - d);
        }
}

int PlotCanvas::textWidth(const std::string& s, int size) {
    TTF_Font* f = font(size);
    int w = 0, h = 0;
    if (!f || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

int PlotCanvas::text(const std::string& s, int x, int y, int size, PlotColor c, int align) {
    TTF_Font* f = font(size);
    if (!f || !surface_ || s.empty()) return 0;
    SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
    if (!t) return 0;
    // Without blending, the text's whole box would replace the picture beneath it.
    SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
    // Text 40 wide at x = 100 starts at 80 for align 1, at 60 for 2 and at 100 otherwise.
    SDL_Rect at{align == 1 ? x - t->w / 2 : align == 2 ? x - t->w : x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, surface_, &at);
    // Read before the surface is freed; it is the full width, even when the canvas edge cut the
    // text.
    const int w = t->w;
    SDL_FreeSurface(t);
    return w;
}

PlotColor PlotCanvas::pixel(int x, int y) const {
    // Outside the canvas the answer is transparent black.
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return PlotColor{0, 0, 0, 0};
    const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return PlotColor{p[0], p[1], p[2], p[3]};
}

bool PlotCanvas::savePng(const std::string& path, std::string& error) const {
    if (!surface_) return error = "no picture to save", false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0)
        return error = "cannot write " + path + ": " + IMG_GetError(), false;
    return true;
}

} // namespace noctelle
