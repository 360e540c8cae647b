// The flat, ordered list of quads one frame is made of (first drawn first). The director fills
// it by visiting the running scene; renderers and the headless screenshot only read it.
#pragma once
#include <vector>

#include "engine/Ptr.h"
#include "engine/Quad.h"
#include "engine/Size.h"
#include "engine/Texture.h"

namespace eng {

class RenderQueue {
  public:
    // Keeps the quad's texture alive for as long as the queue holds the quad.
    void add(const Quad& q);
    void clear();
    const std::vector<Quad>& quads() const { return quads_; }
    size_t size() const { return quads_.size(); }
    bool empty() const { return quads_.empty(); }

    // The design size the quads are laid out in (the director's window size).
    Size designSize{1136.f, 640.f};

  private:
    std::vector<Quad> quads_;
    std::vector<Ptr<Texture>> keep_;
};

} // namespace eng
