/*
 * Draws a render queue into a memory surface and reads the result back as single pixels or a PNG.
 * The constructor builds a chain of surface, software renderer and SdlRenderer, and a failed step
 * leaves the later links null, which the methods check. Saving runs in two stages: SDL_image
 * encodes into a byte vector through a small custom stream, then the finished bytes go to the
 * file.
 */
#include "engine/sdl/OffscreenFrame.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "engine/Director.h"
#include "engine/RenderQueue.h"
#include "engine/sdl/SdlRenderer.h"

namespace eng {

OffscreenFrame::OffscreenFrame(int width, int height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // present is false because the frame stays in surface_ to be read back.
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
    // Rows are stepped by pitch, which is in bytes and may include padding. With a pitch of 4544,
    // pixel (2, 1) starts at byte 4544 + 8 = 4552.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint8* p = row + x * 4; // RGBA32: bytes R, G, B, A
    return Color4B(p[0], p[1], p[2], p[3]);
}

namespace {

// An SDL stream that keeps what is written in memory, so that the PNG is written to its file in
// one place where every error (a full disk shows only at the last write or at close) is seen.
Sint64 sizeOf(SDL_RWops* rw) {
    return Sint64(static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1)->size());
}
// Every write goes to the end of the vector, so the position reported is its size, whatever offset
// is asked for.
Sint64 seekNowhere(SDL_RWops* rw, Sint64, int) {
    return sizeOf(rw);
}
size_t readNothing(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t append(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
    const auto* p = static_cast<const unsigned char*>(data);
    out->insert(out->end(), p, p + size * count);
    // SDL expects the number of items written, not bytes.
    return count;
}
// Frees only the stream object; the vector belongs to savePng().
int closeStream(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    // write() may take only part of the bytes, so the loop goes on from done, and a call
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    bool ok = done == bytes.size();
    // close() stands first so that it runs even after a short write; its own failure also makes
    // the result false.
    return ::close(fd) == 0 && ok;
}

} // namespace

bool OffscreenFrame::savePng(const std::string& path) const {
    if (!surface_) return false;
    std::vector<unsigned char> png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = sizeOf;
    rw->seek = seekNowhere;
    rw->read = readNothing;
    rw->write = append;
    rw->close = closeStream;
    rw->hidden.unknown.data1 = &png;
    errno = 0;
    // The last argument has SDL_image close the stream, so rw must not be used or freed
    // afterwards. The target file is not opened until encoding has succeeded, so a failure here
    // leaves an existing one untouched.
    if (IMG_SavePNG_RW(surface_, rw, 1) != 0) {
        std::fprintf(stderr, "screenshot: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    if (!writeWhole(path, png)) {
        std::fprintf(stderr, "screenshot: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace eng
