// A layer filled with one colour (a dimming overlay, a black backdrop). Its quad has no texture.
#pragma once
#include "engine/Color.h"
#include "engine/Layer.h"

namespace eng {

class LayerColor : public Layer {
  public:
    // The size defaults to the window size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    void draw(RenderQueue& queue, const AffineTransform& world, const Color4B& color) override;
    std::string className() const override { return "LayerColor"; }

  protected:
    LayerColor() = default;
};

} // namespace eng
