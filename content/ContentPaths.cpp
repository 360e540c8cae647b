/*
 * Builds content paths by joining a root, a fixed subfolder and the caller's name as plain text.
 * Nothing here looks a file up, so a returned path may name one that does not exist.
 */
#include "content/ContentPaths.h"

#include "engine/FileUtils.h"

namespace noctelle {

namespace {
// `folder` has to begin and end with a slash, because nothing is added between the three parts.
std::string inGroup(const char* folder, const std::string& name) {
    return std::string(kContentGroup) + folder + name;
}
} // namespace

std::string worldFilePath(const std::string& worldFile) {
    return inGroup("/XMLDatas/Worlds/", worldFile);
}

std::string shippedLevelPath(const std::string& name) {
    return inGroup("/XMLDatas/Levels/", name);
}

std::string downloadedLevelPath(const std::string& name) {
    // The writable folder is joined without a separator, so it has to end with one.
    return eng::FileUtils::instance().writablePath() + kContentGroup + "/" + "Levels/" + name;
}

std::string elementFilePath(const std::string& name) {
    return inGroup("/XMLDatas/Elements/", name);
}

std::string elementImagePath(const std::string& image) {
    return inGroup("/GFX/Elements/", image);
}

std::string animationSheetPath(const std::string& sheet) {
    return inGroup("/GFX/Elements/Animations/", sheet);
}

std::string shapeFilePath(const std::string& plistName) {
    return inGroup("/GFX/Elements/", plistName) + ".plist";
}

std::string backgroundPath(const std::string& background) {
    return inGroup("/GFX/Backgrounds/", background);
}

} // namespace noctelle
