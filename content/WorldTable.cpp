/*
 * Holds the world catalogue in one instance created on demand. addWorld builds, numbers and
 * appends a world, and the lookups by position, id or file name fall back to a listed world,
 * giving null only when the list is empty. A caller that must know whether an id exists needs
 * checkIndex, which answers -1.
 */
#include "content/WorldTable.h"

namespace noctelle {

namespace {
WorldTable* g_table = nullptr;
}

WorldTable* WorldTable::sharedWorldTable() {
    if (!g_table) {
        g_table = new WorldTable();
        g_table->initWorldTable();
    }
    return g_table;
}

void WorldTable::end() {
    if (!g_table) return;
    WorldTable* t = g_table;
    // Cleared before the release, so the global never points at an instance being torn down.
    g_table = nullptr;
    t->releaseWorldTable();
    t->release();
}

void WorldTable::initWorldTable() {
    worlds_.clear();
}

void WorldTable::addWorld(const std::string& xmlName, int id) {
    WorldObject* w = WorldObject::WorldObjectWithName(xmlName);
    w->setWorldID(id);
    worlds_.emplace_back(w);
}

void WorldTable::emptyWorldTable() {
    worlds_.clear();
}

void WorldTable::releaseWorldTable() {
    worlds_.clear();
}

WorldObject* WorldTable::getWorldAtIndex(int i) const {
    // Must come first: size() - 1 below would wrap around on an empty list.
    if (worlds_.empty()) return nullptr;
    // Compared unsigned, as the catalogue always has been: a negative index is past the end too.
    size_t at = static_cast<size_t>(static_cast<unsigned int>(i));
    // With 3 worlds, index 3 and index -1 (4294967295 once unsigned) both give position 2.
    if (at >= worlds_.size()) at = worlds_.size() - 1;
    return worlds_[at].get();
}

int WorldTable::checkIndex(int id) const {
    for (size_t i = 0; i < worlds_.size(); ++i)
        if (worlds_[i]->getWorldID() == id) return static_cast<int>(i);
    return -1;
}

WorldObject* WorldTable::getWorldWithID(int id) const {
    int at = checkIndex(id);
    if (at < 0) return worlds_.empty() ? nullptr : worlds_.front().get();
    return worlds_[static_cast<size_t>(at)].get();
}

WorldObject* WorldTable::getWorldWithXMLName(const std::string& xmlName) const {
    for (const auto& w : worlds_)
        if (w->getWorldXMLName() == xmlName) return w.get();
    return worlds_.empty() ? nullptr : worlds_.front().get();
}

} // namespace noctelle
