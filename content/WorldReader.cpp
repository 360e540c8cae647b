#include "content/WorldReader.h"

#include "content/WorldTable.h"
#include "content/XmlDoc.h"

#include <cstring>

namespace noctelle {

namespace {

// A file name as written in a list, without the blanks and line breaks that a pretty-printed
// file puts around it ("\n  A.xml\n" names "A.xml", in paths and in save keys alike).
std::string fileNameText(const pugi::xml_node& node) {
    const std::string text = nodeText(node);
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

bool readWorldsListXML() {
    return readWorldsListFile("Final_Worlds_List.xml");
}

bool readWorldsListFile(const std::string& file) {
    pugi::xml_document doc;
    if (!parseXmlFile(doc, file)) return false;
    pugi::xml_node list = xpathFirst(doc, "//WorldsList");
    if (!list) return false;
    WorldTable* table = WorldTable::sharedWorldTable();
    int id = 1;
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || std::strcmp(c.name(), "WorldXML") != 0) continue;
        table->addWorld(fileNameText(c), id++);
    }
    return true;
}

bool readWorldsXML(const std::string& worldFile) {
    pugi::xml_document doc;
    if (!parseXmlFile(doc, worldFilePath(worldFile))) return false;
    pugi::xml_node world = xpathFirst(doc, "//World");
    if (!world) return false;
    for (pugi::xml_node list = world.child("LevelList"); list; list = list.next_sibling("LevelList"))
        for (pugi::xml_node level = list.child("Level"); level; level = level.next_sibling("Level"))
            for (pugi::xml_node xml = level.child("LevelXML"); xml; xml = xml.next_sibling("LevelXML")) {
                // Looked up again for each level, as the boot always did: a file that the
                // catalogue does not list lands in the first world.
                WorldObject* w = WorldTable::sharedWorldTable()->getWorldWithXMLName(worldFile);
                if (w) w->addNewLevel(fileNameText(xml));
            }
    return true;
}

void loadWorldCatalogue() {
    WorldTable* table = WorldTable::sharedWorldTable();
    table->emptyWorldTable();
    readWorldsListXML();
    // Names are copied first: reading a world never changes the list, but keep the walk simple.
    std::vector<std::string> files;
    for (int i = 0; i < table->getWorldsCount(); ++i)
        files.push_back(table->getWorldAtIndex(i)->getWorldXMLName());
    for (const std::string& f : files)
        readWorldsXML(f);
}

} // namespace noctelle
