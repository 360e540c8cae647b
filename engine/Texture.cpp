#include "engine/Texture.h"

#include "engine/PictureGuard.h"
#include "engine/Ptr.h"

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

// Text (ARGB8888 from SDL_ttf) turned into RGBA32 where it lies, swapping red and blue in each
// word: SDL's general converter took a millisecond for one big title, longer than drawing its
// letters, and a second picture of the same size cost as much again in fresh memory. Returns
// false (and changes nothing) for anything else.
bool swizzleInPlace(SDL_Surface* s) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    // A colour key becomes transparency in SDL's converter: such a surface stays with it.
    if (SDL_HasColorKey(s) || SDL_MUSTLOCK(s) || s->pitch % 4 != 0) return false;
    for (int y = 0; y < s->h; ++y) {
        Uint32* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            row[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    return true;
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
    if (!surface) return nullptr;
    SDL_Surface* s = surface;
    SDL_Surface* owner = nullptr;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        if (swizzleInPlace(s)) {
            // The same pixels, now read as RGBA32; the original surface keeps owning them.
            owner = s;
            s = SDL_CreateRGBSurfaceWithFormatFrom(owner->pixels, owner->w, owner->h, 32, owner->pitch,
                                                   SDL_PIXELFORMAT_RGBA32);
            if (!s) {
                SDL_FreeSurface(owner);
                return nullptr;
            }
        } else {
            s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surface);
            if (!s) return nullptr;
        }
    }
    if (s->w <= 0 || s->h <= 0) {
        SDL_FreeSurface(s);
        if (owner) SDL_FreeSurface(owner);
        return nullptr;
    }
    Texture* t = new Texture;
    t->surface_ = s;
    t->pixelOwner_ = owner;
    t->width_ = s->w;
    t->height_ = s->h;
    registry().push_back(t);
    return autoreleased(t);
}

void Texture::prepareDecoding() {
    initImage();
}

SDL_Surface* Texture::decodeFile(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    // Through the file guard, and only a picture whose header declares a size within the caps.
    std::vector<unsigned char> bytes;
    if (!readPicture(fullPath, bytes)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

Texture* Texture::createFromDecoded(SDL_Surface* decoded, const std::string& fullPath) {
    Texture* t = createFromSurface(decoded);
    if (t) t->path_ = fullPath;
    return t;
}

Texture* Texture::createFromFile(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    initImage();
    return createFromDecoded(decodeFile(fullPath), fullPath);
}

SDL_Surface* Texture::surface() const {
    if (surface_ || (path_.empty() && !remake_)) return surface_;
    // Decoded again the way it was first loaded, or made again; it must still give a picture of
    // the same size.
    Ptr<Texture> again = path_.empty() ? createFromSurface(remake_()) : createFromFile(path_);
    if (!again || again->width_ != width_ || again->height_ != height_) return nullptr;
    std::swap(surface_, again->surface_);
    std::swap(pixelOwner_, again->pixelOwner_);
    return surface_;
}

void Texture::releasePixels() {
    if ((path_.empty() && !remake_) || !surface_) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (pixelOwner_) SDL_FreeSurface(pixelOwner_);
    pixelOwner_ = nullptr;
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
    if (pixelOwner_) SDL_FreeSurface(pixelOwner_);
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
