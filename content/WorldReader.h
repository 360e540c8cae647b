// The two readers that build the world catalogue at boot: the worlds list
// ("Final_Worlds_List.xml") and one file per world under the content group folder.
// Called by the boot scene; the debug world selector reads its own list with the same reader.
#pragma once
#include <string>

#include "content/ContentPaths.h" // worldFilePath, kContentGroup

namespace noctelle {

// Another name of kContentGroup, the folder that holds every level, world and element file.
inline constexpr const char* kContentGroupFolder = kContentGroup;

// Reads the worlds list and appends one world per "WorldXML" entry, ids 1, 2, 3... in list
// order. False (catalogue unchanged) when the file is missing, broken or has no "WorldsList".
bool readWorldsListXML();
// The same for any worlds-list file (e.g. the debug list under the worlds folder).
bool readWorldsListFile(const std::string& file);
// Reads one world file and appends each "LevelXML" to that world's level list, in document
// order. False (levels unchanged) when the file is missing, broken or has no "World".
bool readWorldsXML(const std::string& worldFile);
// Empties the catalogue, then reads the list and every world file in catalogue order.
void loadWorldCatalogue();

} // namespace noctelle
