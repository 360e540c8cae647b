/*
 * Keeps one world's names and its ordered level file names, with lookups that answer "" or -1 when
 * nothing matches.
 */
#include "content/WorldObject.h"

namespace noctelle {

// 0 until addWorld assigns an id.
WorldObject::WorldObject() : WorldID(0) {}

WorldObject* WorldObject::WorldObjectWithName(const std::string& xmlName) {
    WorldObject* w = new WorldObject();
    w->initWithName(xmlName);
    return eng::autoreleased(w);
}

bool WorldObject::initWithName(const std::string& xmlName) {
    WorldXMLName = xmlName;
    // "A.xml" gives "A"; text after the first ".xml" is dropped as well.
    size_t dot = xmlName.find(".xml");
    WorldName = dot == std::string::npos ? xmlName : xmlName.substr(0, dot);
    // Initialising again also forgets the levels added so far.
    levels_.clear();
    return true;
}

void WorldObject::addNewLevel(const std::string& levelFile) {
    // Repeated names are kept; getIndexOfLevel then finds the first.
    levels_.push_back(levelFile);
}

std::string WorldObject::getLevelAtIndex(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= levels_.size()) return std::string();
    return levels_[static_cast<size_t>(i)];
}

int WorldObject::getIndexOfLevel(const std::string& levelFile) const {
    for (size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i] == levelFile) return static_cast<int>(i);
    return -1;
}

void WorldObject::end() {
    levels_.clear();
}

} // namespace noctelle
