/*
 * Gathers the pictures of a level by walking its element files as a work list. levelPictures adds
 * the background first, then its visitor adds the picture and sheet textures of each element that
 * forEachLevelElement reads. Sets of names already met keep repeats out and end the walk even when
 * NextXML chains form a loop.
 */
#include "content/LevelPictures.h"

#include <set>

#include "content/ContentPaths.h"
#include "engine/SpriteFrameCache.h"

namespace noctelle {

void forEachLevelElement(const LevelData& level,
                         const std::function<void(const std::string& name, const ElementData& data)>& visit) {
    std::set<std::string> seen;
    std::vector<std::string> todo;
    for (const LevelElemData& e : level.elements)
        todo.push_back(e.ElemXML);
    // Pushed last, so taken first. Elements A and B, where B leads to C, then come out as B, C, A.
    todo.push_back("elem_pomme.xml");
    while (!todo.empty()) {
        std::string name = todo.back();
        todo.pop_back();
        // The name is marked before the read, so an unreadable file is tried only once.
        if (name.empty() || !seen.insert(name).second) continue;
        ElementData d;
        if (!readElementData(name, d)) continue;
        if (!d.NextXML.empty()) todo.push_back(d.NextXML);
        visit(name, d);
    }
}

std::vector<std::string> levelPictures(const std::string& levelFile) {
    std::vector<std::string> out;
    LevelData level;
    if (!readLevelData(levelFile, level)) return out;
    std::set<std::string> seen, sheets;
    auto add = [&](const std::string& p) {
        if (!p.empty() && seen.insert(p).second) out.push_back(p);
    };
    if (!level.Background.empty()) add(backgroundPath(level.Background));
    forEachLevelElement(level, [&](const std::string&, const ElementData& d) {
        if (!d.Image.empty()) add(elementImagePath(d.Image));
        for (const AnimData& a : d.anims)
            if (sheets.insert(a.sheetPath()).second)
                add(eng::SpriteFrameCache::textureOfSheet(a.sheetPath()));
    });
    return out;
}

} // namespace noctelle
