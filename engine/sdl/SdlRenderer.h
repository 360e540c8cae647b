// Draws the engine's frames with an SDL_Renderer (a window's GPU renderer or a software renderer
// on a surface): each quad as two textured triangles, fitted show-all into the output with black
// borders. Used by the desktop window and by the headless screenshots (OffscreenFrame).
#pragma once
#include <vector>

#include "engine/Renderer.h"
#include "engine/ViewFit.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

class Scene;
class Texture;

class SdlRenderer : public Renderer {
  public:
    // The SDL renderer is not owned; it must outlive this object. present=false leaves the
    // frame in the target (screenshots read it back instead of showing it).
    explicit SdlRenderer(SDL_Renderer* renderer, bool present = true);
    // Drops the GPU copies this renderer made of every live texture.
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the whole output to black, draws the quads inside the show-all viewport, presents.
    // In the frame that built the next screen (it comes on stage at the next step), also makes
    // the copies of that screen's pictures, so that its first frame only draws.
    void draw(const RenderQueue& queue) override;

    // Lets go of every copy this renderer made, for a renderer whose device lost them (a phone's
    // graphics context gone while the game was away): each picture is copied again at its next
    // draw, from its pixels, decoded again from its file where they were let go.
    void forgetCopies();

    // The fit used by the last draw (output pixels, origin top-left).
    const ViewFit& lastFit() const { return fit_; }
    // GPU textures made so far (one per engine texture, made on first use).
    int texturesMade() const { return made_; }
    // GPU textures held now.
    int texturesHeld() const { return int(copies_.size()); }
    // Whether a picture's copy in memory is let go once this renderer has its own: so for a GPU
    // renderer, not for the software one. Tests may change it.
    bool releasesPixels() const { return releasesPixels_; }
    void setReleasesPixels(bool release) { releasesPixels_ = release; }

  private:
    SDL_Texture* gpuTexture(Texture* t);
    // When the screen has changed: drops the copies of the pictures that only the texture cache
    // holds any more (the last screen's, the boot's splash pictures), which nothing draws.
    void dropUnheldCopies();
    // In the last frame of the screen on stage, once `drawn` is drawn: lets go of the copies of
    // the pictures only it showed and makes those of the pictures `next`, the screen built and
    // waiting to come on stage, shows in its first frame.
    void prepareScreen(const RenderQueue& drawn, Scene* next);
    // One quad as triangles; grid > 1 cuts it into grid x grid cells first.
    void drawQuad(SDL_Texture* tex, const SDL_Vertex v[4], int grid);

    SDL_Renderer* renderer_;
    bool present_;
    bool software_ = false;
    bool releasesPixels_ = false;
    ViewFit fit_;
    int made_ = 0;
    std::vector<Texture*> copies_; // the textures this renderer holds a copy of
    const void* lastScene_ = nullptr;
};

} // namespace eng
