// A picture in memory: an SDL surface in RGBA32 (bytes R,G,B,A, straight alpha, top row first),
// loaded with SDL2_image or made from a rendered text surface. Needs no window. The drawing
// backend keeps its own GPU copy in a per-renderer slot of the texture.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Size.h"

struct SDL_Surface;

namespace eng {

class Texture : public Ref {
  public:
    // Loads an image file (a full path). Autoreleased; nullptr when the file is missing or unreadable.
    static Texture* createFromFile(const std::string& fullPath);
    // The two halves of createFromFile. decodeFile reads and decodes the file into RGBA32 pixels
    // (nullptr when it cannot) and touches nothing shared: any thread may call it once
    // prepareDecoding has run on the main thread. createFromDecoded makes the texture of those
    // pixels, taking them over (main thread; autoreleased).
    static void prepareDecoding();
    static SDL_Surface* decodeFile(const std::string& fullPath);
    static Texture* createFromDecoded(SDL_Surface* decoded, const std::string& fullPath);
    // Takes ownership of the surface (converted to RGBA32). Autoreleased; nullptr for a null surface.
    static Texture* createFromSurface(SDL_Surface* surface);
    // A w x h texture from RGBA32 bytes (4 * w * h of them). Autoreleased; nullptr on bad sizes.
    static Texture* createFromPixels(int w, int h, const unsigned char* rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(float(width_), float(height_)); }
    // The pixels, RGBA32. A picture whose copy in memory was let go (releasePixels) is decoded
    // again from its file (or made again) on this call; nullptr only when that fails.
    SDL_Surface* surface() const;
    // Whether the pixels are in memory now.
    bool hasPixels() const { return surface_ != nullptr; }
    // Lets the copy in memory go once a drawing backend holds its own (on the GPU): a picture
    // loaded from a file comes back from it when it is needed again (another renderer, a
    // screenshot), a made one from its remake function (a label's text). A made texture without
    // one (pixels) keeps its copy.
    void releasePixels();
    // How a made texture is made again, the same size, once its copy was let go. The function
    // returns a new surface (any format, converted as createFromSurface does) or nullptr.
    void setRemake(std::function<SDL_Surface*()> remake) { remake_ = std::move(remake); }
    // The full path it was loaded from ("" for made textures).
    const std::string& path() const { return path_; }

    // Backend slot: one handle per renderer (`owner` is the renderer's address). The destroy
    // function runs when the texture dies or the handle is dropped.
    void setBackendHandle(const void* owner, void* handle, std::function<void(void*)> destroy);
    void* backendHandle(const void* owner) const;
    void dropBackendHandle(const void* owner);
    // Drops the handles of one renderer from every live texture (call it before the renderer goes).
    static void dropAllBackendHandles(const void* owner);

    // Every live texture (for tools and tests: "what is still loaded").
    static std::vector<Texture*> liveTextures();

  private:
    Texture() = default;
    ~Texture() override;
    mutable SDL_Surface* surface_ = nullptr;
    mutable SDL_Surface* pixelOwner_ = nullptr; // holds surface_'s pixels when they were converted in place
    int width_ = 0, height_ = 0;
    std::string path_;
    std::function<SDL_Surface*()> remake_;
    struct Handle {
        const void* owner;
        void* handle;
        std::function<void(void*)> destroy;
    };
    std::vector<Handle> handles_;
};

} // namespace eng
