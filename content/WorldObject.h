// One world of the catalogue: its 1-based id, its name and file name, and the ordered list of
// its level file names. Built by the world readers; read by the selectors, results and saves.
#pragma once
#include <string>
#include <vector>

#include "content/Property.h"
#include "engine/Ref.h"

namespace noctelle {

class WorldObject : public eng::Ref {
  public:
    // A new autoreleased world named after its file (see initWithName).
    static WorldObject* WorldObjectWithName(const std::string& xmlName);
    // WorldXMLName = xmlName; WorldName = xmlName up to its first ".xml" (all of it when none).
    bool initWithName(const std::string& xmlName);

    NOCTELLE_PROPERTY(int, WorldID)
    NOCTELLE_PROPERTY(std::string, WorldName)
    NOCTELLE_PROPERTY(std::string, WorldXMLName)

  public:
    void addNewLevel(const std::string& levelFile);
    int getLevelsCount() const { return static_cast<int>(levels_.size()); }
    // The name at position i; "" when i is outside the list.
    std::string getLevelAtIndex(int i) const;
    // Position of the first equal name, -1 when absent.
    int getIndexOfLevel(const std::string& levelFile) const;
    // Empties the level list.
    void end();
    const std::vector<std::string>& levels() const { return levels_; }

  protected:
    WorldObject();

  private:
    std::vector<std::string> levels_;
};

} // namespace noctelle
