#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {
std::vector<Texture*>& registry() {
    static std::vector<Texture*> all;
    return all;
}

// The two layouts that reach textures most, text (ARGB8888 from SDL_ttf) and pictures without
// alpha (RGB24), turned into RGBA32 with a plain loop: SDL's general converter took a
// millisecond for one big title, longer than drawing its letters.
SDL_Surface* swizzled(SDL_Surface* s) {
    Uint32 from = s->format->format;
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN) return nullptr;
    // A colour key becomes transparency in SDL's converter: those stay with it.
    if ((from != SDL_PIXELFORMAT_ARGB8888 && from != SDL_PIXELFORMAT_RGB24) || SDL_HasColorKey(s)) return nullptr;
    SDL_Surface* c = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!c) return nullptr;
    bool lockS = SDL_MUSTLOCK(s), lockC = SDL_MUSTLOCK(c);
    if ((lockS && SDL_LockSurface(s) != 0) || (lockC && SDL_LockSurface(c) != 0)) {
        if (lockS) SDL_UnlockSurface(s);
        SDL_FreeSurface(c);
        return nullptr;
    }
    for (int y = 0; y < s->h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        Uint8* out = static_cast<Uint8*>(c->pixels) + size_t(y) * size_t(c->pitch);
        if (from == SDL_PIXELFORMAT_ARGB8888) {
            // A, R, G, B in one word to bytes R, G, B, A: swap the red and blue bytes (the
            // words are little-endian, as RGBA32's byte order assumes).
            for (int x = 0; x < s->w; ++x) {
                Uint32 p;
                std::memcpy(&p, in + 4 * x, 4);
                p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
                std::memcpy(out + 4 * x, &p, 4);
            }
        } else {
            for (int x = 0; x < s->w; ++x) {
                out[4 * x + 0] = in[3 * x + 0];
                out[4 * x + 1] = in[3 * x + 1];
                out[4 * x + 2] = in[3 * x + 2];
                out[4 * x + 3] = 255;
            }
        }
    }
    if (lockC) SDL_UnlockSurface(c);
    if (lockS) SDL_UnlockSurface(s);
    return c;
}

SDL_Surface* toRGBA32(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = swizzled(s);
    if (!c) c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

void initImage() {
    static bool done = false;
    if (!done) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        done = true;
    }
}
} // namespace

Texture* Texture::createFromSurface(SDL_Surface* surface) {
    SDL_Surface* s = toRGBA32(surface);
    if (!s) return nullptr;
    if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    Texture* t = new Texture;
    t->surface_ = s;
    t->width_ = s->w;
    t->height_ = s->h;
    registry().push_back(t);
    return autoreleased(t);
}

Texture* Texture::createFromFile(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    initImage();
    SDL_Surface* s = IMG_Load(fullPath.c_str());
    if (!s) return nullptr;
    Texture* t = createFromSurface(s);
    if (t) t->path_ = fullPath;
    return t;
}

Texture* Texture::createFromPixels(int w, int h, const unsigned char* rgba) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || !rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(s->pixels) + y * s->pitch, rgba + size_t(y) * w * 4,
                    size_t(w) * 4);
    SDL_UnlockSurface(s);
    return createFromSurface(s);
}

Texture::~Texture() {
    for (auto& h : handles_)
        if (h.destroy) h.destroy(h.handle);
    handles_.clear();
    if (surface_) SDL_FreeSurface(surface_);
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Texture::setBackendHandle(const void* owner, void* handle, std::function<void(void*)> destroy) {
    dropBackendHandle(owner);
    handles_.push_back(Handle{owner, handle, std::move(destroy)});
}

void* Texture::backendHandle(const void* owner) const {
    for (auto& h : handles_)
        if (h.owner == owner) return h.handle;
    return nullptr;
}

void Texture::dropBackendHandle(const void* owner) {
    for (size_t i = 0; i < handles_.size(); ++i) {
        if (handles_[i].owner == owner) {
            Handle h = std::move(handles_[i]);
            handles_.erase(handles_.begin() + long(i));
            if (h.destroy) h.destroy(h.handle);
            return;
        }
    }
}

void Texture::dropAllBackendHandles(const void* owner) {
    for (Texture* t : registry())
        t->dropBackendHandle(owner);
}

std::vector<Texture*> Texture::liveTextures() {
    return registry();
}

} // namespace eng
