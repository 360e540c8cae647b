// The element files a level uses (each placed element's, through the chains of next elements,
// and the apple's) and the pictures its files name: its background, each element's picture and
// the pictures of its animation sheets. The loading scene decodes them ahead of the level
// scene's build; the load benchmark reads the same files.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "content/ElementData.h"
#include "content/LevelData.h"

namespace noctelle {

// Calls `visit` once for each element file the level uses that can be read, with its name and
// what it holds.
void forEachLevelElement(const LevelData& level,
                         const std::function<void(const std::string& name, const ElementData& data)>& visit);

// Paths below the resource root, each once; empty when the level cannot be read.
std::vector<std::string> levelPictures(const std::string& levelFile);

} // namespace noctelle
