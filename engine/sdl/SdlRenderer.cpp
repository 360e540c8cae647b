#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "engine/RenderQueue.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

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

// SDL's software triangle filler multiplies a texel coordinate by twice the triangle's area
// (both in fixed point) in 32-bit integers: a full-screen background overflows it and reads
// far outside the texture. Big textured quads are cut into a grid of smaller ones, each well
// under that limit. Returns the grid size (1 = draw as is).
int softwareGrid(const SDL_Vertex v[4], float texW, float texH) {
    float ax = v[1].position.x - v[0].position.x, ay = v[1].position.y - v[0].position.y;
    float bx = v[3].position.x - v[0].position.x, by = v[3].position.y - v[0].position.y;
    double area = std::fabs(double(ax) * by - double(ay) * bx); // the whole quad, in pixels
    double maxTex = 1;
    for (int i = 0; i < 4; ++i)
        maxTex = std::max({maxTex, double(v[i].tex_coord.x * texW), double(v[i].tex_coord.y * texH)});
    // Each triangle's doubled area in fixed point (x2 per axis) is 4 * area / cells; keep it
    // times the largest coordinate under 2^30, half of what the filler can hold.
    double need = 4.0 * area * (maxTex + 1) / double(1 << 30);
    if (need <= 1) return 1;
    return std::min(64, int(std::ceil(std::sqrt(need))));
}

SDL_Vertex lerpCorner(const SDL_Vertex v[4], float u, float w) {
    // Corners 0, 1, 2, 3 = (0,0), (1,0), (1,1), (0,1) of the quad.
    auto mix = [&](float a0, float a1, float a2, float a3) {
        return a0 * (1 - u) * (1 - w) + a1 * u * (1 - w) + a2 * u * w + a3 * (1 - u) * w;
    };
    SDL_Vertex r = v[0];
    r.position.x = mix(v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x);
    r.position.y = mix(v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y);
    r.tex_coord.x = mix(v[0].tex_coord.x, v[1].tex_coord.x, v[2].tex_coord.x, v[3].tex_coord.x);
    r.tex_coord.y = mix(v[0].tex_coord.y, v[1].tex_coord.y, v[2].tex_coord.y, v[3].tex_coord.y);
    return r;
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool present) : renderer_(renderer), present_(present) {
    SDL_RendererInfo info;
    software_ =
        renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    releasesPixels_ = renderer_ && !software_;
}

void SdlRenderer::drawQuad(SDL_Texture* tex, const SDL_Vertex v[4], int grid) {
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    bool split = isQuarterTurnedRectangle(v);
    if (grid <= 1) {
        if (split) {
            SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 3);
            SDL_RenderGeometry(renderer_, tex, v, 4, kIndices + 3, 3);
        } else {
            SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
        }
        return;
    }
    // Shared corners are computed once, so neighbouring cells meet without gaps or overlaps.
    std::vector<SDL_Vertex> grid_v;
    grid_v.reserve(size_t((grid + 1) * (grid + 1)));
    for (int j = 0; j <= grid; ++j)
        for (int i = 0; i <= grid; ++i)
            grid_v.push_back(lerpCorner(v, float(i) / grid, float(j) / grid));
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            int a = j * (grid + 1) + i;
            SDL_Vertex cell[4] = {grid_v[size_t(a)], grid_v[size_t(a + 1)], grid_v[size_t(a + grid + 2)],
                                  grid_v[size_t(a + grid + 1)]};
            drawQuad(tex, cell, 1);
        }
}

SdlRenderer::~SdlRenderer() {
    forgetCopies();
}

void SdlRenderer::forgetCopies() {
    Texture::dropAllBackendHandles(this);
}

SDL_Texture* SdlRenderer::gpuTexture(Texture* t) {
    if (void* h = t->backendHandle(this)) return static_cast<SDL_Texture*>(h);
    SDL_Surface* pixels = t->surface();
    if (!pixels) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (!tex) return nullptr;
    ++made_;
    copies_.push_back(t);
    t->setBackendHandle(this, tex, [this, t](void* p) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(p));
        copies_.erase(std::remove(copies_.begin(), copies_.end(), t), copies_.end());
    });
    // On the GPU the picture needs no copy in memory any more (it is decoded again from its file
    // if another renderer, such as a screenshot's, needs it); the software renderer draws from
    // memory and keeps it.
    if (releasesPixels_) t->releasePixels();
    return tex;
}

void SdlRenderer::dropUnheldCopies() {
    // A picture only the cache holds is on no node: no quad can show it until a node takes it
    // again, and then it comes back from its file like any released picture. The loading scene
    // purges such pictures a tick later; the boot hands over to its first screen without one,
    // and its splash pictures would otherwise stay on the GPU for as long as the game runs.
    TextureCache& cache = TextureCache::instance();
    std::vector<Texture*> unheld;
    for (Texture* t : copies_)
        if (t->referenceCount() == 1 && !t->path().empty() && cache.textureForKey(t->path()) == t)
            unheld.push_back(t);
    for (Texture* t : unheld)
        t->dropBackendHandle(this);
}

void SdlRenderer::prepareScreen(const RenderQueue& drawn, Scene* next) {
    // What the new screen's first frame draws; what it shows later (a button that slides in, a
    // pressed button's picture, a panel opened on a touch) is copied when it first shows, as
    // before, so that no copy is made of a picture the player may never see.
    RenderQueue first;
    next->visit(first);
    std::vector<Texture*> coming;
    for (const Quad& q : first.quads())
        if (q.texture) coming.push_back(q.texture);
    std::sort(coming.begin(), coming.end());
    coming.erase(std::unique(coming.begin(), coming.end()), coming.end());
    // The screen on stage was drawn for the last time: the copies of what only it showed go
    // first, so that the two screens' copies are not held at once.
    for (const Quad& q : drawn.quads())
        if (q.texture && !std::binary_search(coming.begin(), coming.end(), q.texture))
            q.texture->dropBackendHandle(this);
    for (Texture* t : coming)
        gpuTexture(t);
}

void SdlRenderer::draw(const RenderQueue& queue) {
    if (!renderer_) return;
    // Before the new screen's pictures are uploaded, so that the two screens' copies are not
    // held at once.
    const void* scene = Director::instance().runningScene();
    if (scene != lastScene_) {
        lastScene_ = scene;
        dropUnheldCopies();
    }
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
        drawQuad(tex, v, software_ && tex ? softwareGrid(v, tw, th) : 1);
    }
    if (present_) SDL_RenderPresent(renderer_);
    // The frame that builds a screen is the wait the player expects on a change of screen; the
    // new screen's first frame would otherwise make every copy at once.
    if (Scene* next = Director::instance().nextScene()) prepareScreen(queue, next);
}

} // namespace eng
