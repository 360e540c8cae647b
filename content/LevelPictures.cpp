#include "content/LevelPictures.h"

#include <set>

#include "content/ContentPaths.h"
#include "content/ElementData.h"
#include "content/LevelData.h"
#include "engine/SpriteFrameCache.h"

namespace noctelle {

std::vector<std::string> levelPictures(const std::string& levelFile) {
    std::vector<std::string> out;
    LevelData level;
    if (!readLevelData(levelFile, level)) return out;
    std::set<std::string> seen, sheets, elements;
    auto add = [&](const std::string& p) {
        if (!p.empty() && seen.insert(p).second) out.push_back(p);
    };
    if (!level.Background.empty()) add(backgroundPath(level.Background));
    std::vector<std::string> todo;
    for (const LevelElemData& e : level.elements)
        todo.push_back(e.ElemXML);
    todo.push_back("elem_pomme.xml");
    while (!todo.empty()) {
        std::string name = todo.back();
        todo.pop_back();
        if (name.empty() || !elements.insert(name).second) continue;
        ElementData d;
        if (!readElementData(name, d)) continue;
        if (!d.Image.empty()) add(elementImagePath(d.Image));
        if (!d.NextXML.empty()) todo.push_back(d.NextXML);
        for (const AnimData& a : d.anims)
            if (sheets.insert(a.sheetPath()).second)
                add(eng::SpriteFrameCache::textureOfSheet(a.sheetPath()));
    }
    return out;
}

} // namespace noctelle
