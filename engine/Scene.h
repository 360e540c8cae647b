// The root of one screen: a node the size of the design area, placed at the origin. The Director
// runs one scene at a time; the game's screens wrap their layer in one.
#pragma once
#include "engine/Node.h"

namespace eng {

class Scene : public Node {
  public:
    static Scene* create();
    std::string className() const override { return "Scene"; }

  protected:
    Scene();
};

} // namespace eng
