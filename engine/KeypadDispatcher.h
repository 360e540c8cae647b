// Hands the device back key to every layer that enabled it while on stage, in the order they
// registered. Owned by the Director; layers register themselves in onEnter.
#pragma once
#include <vector>

namespace eng {

class Layer;

class KeypadDispatcher {
  public:
    // Layers are retained while registered; a second registration is ignored.
    void add(Layer* layer);
    void remove(Layer* layer);
    void removeAll();
    void dispatchBack();
    size_t count() const { return layers_.size(); }
    ~KeypadDispatcher();

  private:
    std::vector<Layer*> layers_;
};

} // namespace eng
