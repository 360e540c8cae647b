// The pictures a level's files name: its background, each placed element's picture and the
// pictures of its animation sheets, through the chains of next elements, and the apple's. The
// loading scene decodes them ahead of the level scene's build. Used by the loading scene.
#pragma once
#include <string>
#include <vector>

namespace noctelle {

// Paths below the resource root, each once; empty when the level cannot be read.
std::vector<std::string> levelPictures(const std::string& levelFile);

} // namespace noctelle
