#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/RenderQueue.h"
#include "engine/Texture.h"

namespace eng {

namespace {
// SDL's software renderer turns two triangles that make an upright rectangle into one
// rectangle copy, and that copy cannot turn the picture a quarter: it then shows the texture
// unrotated. Such quads (a sprite turned by 90 degrees, or a frame stored turned in its sheet)
// go as two separate triangles instead.
bool isQuarterTurnedRectangle(const SDL_Vertex v[4]) {
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    // Edges 0-1 and 1-2 of an upright rectangle: one horizontal, one vertical.
    const SDL_Vertex &a = v[0], &b = v[1], &c = v[2];
    bool e1h = same(a.position.y, b.position.y), e1v = same(a.position.x, b.position.x);
    bool e2h = same(b.position.y, c.position.y), e2v = same(b.position.x, c.position.x);
    if (!((e1h && e2v) || (e1v && e2h))) return false;
    // Along the horizontal edge the texture must move in u only.
    const SDL_Vertex& h0 = e1h ? a : b;
    const SDL_Vertex& h1 = e1h ? b : c;
    return same(h0.tex_coord.x, h1.tex_coord.x) && !same(h0.tex_coord.y, h1.tex_coord.y);
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool present) : renderer_(renderer), present_(present) {}

SdlRenderer::~SdlRenderer() { Texture::dropAllBackendHandles(this); }

SDL_Texture* SdlRenderer::gpuTexture(Texture* t) {
    if (void* h = t->backendHandle(this)) return static_cast<SDL_Texture*>(h);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, t->surface());
    if (!tex) return nullptr;
    ++made_;
    t->setBackendHandle(this, tex, [](void* p) { SDL_DestroyTexture(static_cast<SDL_Texture*>(p)); });
    return tex;
}

void SdlRenderer::draw(const RenderQueue& queue) {
    if (!renderer_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    fit_ = ViewFit::showAll(queue.designSize, Size(float(w), float(h)));

    // Clearing ignores the viewport: the borders are black and so is the design area's backdrop.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // The viewport also clips: nothing a scene places off the design area reaches the borders.
    SDL_Rect vp{int(std::lround(fit_.viewport.origin.x)), int(std::lround(fit_.viewport.origin.y)),
                int(std::lround(fit_.viewport.size.width)), int(std::lround(fit_.viewport.size.height))};
    SDL_RenderSetViewport(renderer_, &vp);
    const float s = fit_.scale;
    const float H = queue.designSize.height;

    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (const Quad& q : queue.quads()) {
        if (q.color.a == 0) continue;
        SDL_Texture* tex = nullptr;
        float tw = 1.f, th = 1.f;
        if (q.texture) {
            tex = gpuTexture(q.texture);
            if (!tex) continue;
            tw = float(q.texture->width());
            th = float(q.texture->height());
        }
        SDL_BlendMode blend = q.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (tex) {
            SDL_SetTextureBlendMode(tex, blend);
            SDL_SetTextureScaleMode(tex, q.linearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, blend);
        }
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position.x = q.v[i].pos.x * s;
            v[i].position.y = (H - q.v[i].pos.y) * s;
            v[i].color = SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a};
            v[i].tex_coord.x = q.v[i].tex.x / tw;
            v[i].tex_coord.y = q.v[i].tex.y / th;
        }
        if (isQuarterTurnedRectangle(v)) {
            SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 3);
            SDL_RenderGeometry(renderer_, tex, v, 4, kIndices + 3, 3);
        } else {
            SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
        }
    }
    if (present_) SDL_RenderPresent(renderer_);
}

} // namespace eng
