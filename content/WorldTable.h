// The world catalogue: the ordered worlds of the game, rebuilt by the boot scene from the
// worlds list and the world files, and read by every screen that walks the progression.
#pragma once
#include <string>
#include <vector>

#include "content/WorldObject.h"
#include "engine/Ptr.h"
#include "engine/Ref.h"

namespace noctelle {

class WorldTable : public eng::Ref {
  public:
    // The one catalogue, created empty on first call (again after end()).
    static WorldTable* sharedWorldTable();
    // Releases the list and the instance.
    static void end();

    void initWorldTable();
    // Appends a world built from its file name, with WorldID = id.
    void addWorld(const std::string& xmlName, int id);
    int getWorldsCount() const { return static_cast<int>(worlds_.size()); }
    void emptyWorldTable();
    // The world at position i; past the end gives the last one; nullptr when empty.
    WorldObject* getWorldAtIndex(int i) const;
    // Position of the first world with that id, -1 when none.
    int checkIndex(int id) const;
    // The world of that id; the first world when none has it; nullptr when empty.
    WorldObject* getWorldWithID(int id) const;
    // The first world whose file name is exactly xmlName; the first world when none; nullptr
    // when empty.
    WorldObject* getWorldWithXMLName(const std::string& xmlName) const;
    void releaseWorldTable();

  private:
    WorldTable() = default;
    std::vector<eng::Ptr<WorldObject>> worlds_;
};

} // namespace noctelle
