// Where the level content lives: every level, element, picture, sheet and shape file sits under
// one group folder. Used by the level and element readers, the level scene and the lab.
// Names come back relative to the resource root (resolve them with eng::FileUtils::fullPath),
// except the downloaded level copy, which lives in the writable folder.
#pragma once
#include <string>

namespace noctelle {

// The content group folder of the shipped game.
inline constexpr const char* kContentGroup = "FromEditor/XANU_LIVE";

// "FromEditor/XANU_LIVE/XMLDatas/Worlds/<worldFile>"
std::string worldFilePath(const std::string& worldFile);
// "FromEditor/XANU_LIVE/XMLDatas/Levels/<name>"
std::string shippedLevelPath(const std::string& name);
// <writable folder>"FromEditor/XANU_LIVE/Levels/<name>": where editor downloads are kept.
std::string downloadedLevelPath(const std::string& name);
// "FromEditor/XANU_LIVE/XMLDatas/Elements/<name>"
std::string elementFilePath(const std::string& name);
// "FromEditor/XANU_LIVE/GFX/Elements/<image>"
std::string elementImagePath(const std::string& image);
// "FromEditor/XANU_LIVE/GFX/Elements/Animations/<sheet>"
std::string animationSheetPath(const std::string& sheet);
// "FromEditor/XANU_LIVE/GFX/Elements/<plistName>.plist"
std::string shapeFilePath(const std::string& plistName);
// "FromEditor/XANU_LIVE/GFX/Backgrounds/<background>"
std::string backgroundPath(const std::string& background);

} // namespace noctelle
