// The JSON answers of the headless driver that come from the engine alone: `state` (frame,
// time, the running scene's class and whatever the game's providers add), `nodes` (the
// running scene's tree) and `settings` (every stored key). One line each, no trailing newline.
#pragma once
#include <string>

namespace eng {
class Node;
}

namespace noctelle {

// The class of the screen on stage: the running scene's own class when it has one, else the
// class of its first child layer that is not a plain engine layer ("GameScene" for the scene
// that wraps a GameScene layer). "" when no scene runs.
std::string runningSceneClass();

std::string stateJson();
// {"class":…,"tag":…,"x":…,"y":…,"visible":…,"opacity":…[,"text":…][,"image":…][,"children":[…]]}
std::string nodeJson(eng::Node* node);
// {"scene":<node tree of the running scene, or null>}
std::string nodesJson();
// {"key":value,…} with ints as numbers, bools as true/false and strings quoted.
std::string settingsJson();

} // namespace noctelle
