/*
 * Turns the XML of one level into a LevelData record. readLevelData chooses the file with
 * findLevelFile, loads its bytes and hands them to parseLevelData, which walks the children of the
 * first "Level" node once. Each "ElemList" goes to readElemList, which fills one record per "Elem"
 * through readElem. A tag that is absent, unknown or without text leaves the default in place, and
 * a repeated tag overwrites the earlier value.
 */
#include "content/LevelData.h"

#include "content/ContentPaths.h"
#include "content/GameConstants.h"
#include "content/XmlDoc.h"
#include "engine/FileUtils.h"

#include <cstring>

namespace noctelle {

namespace {

bool is(const pugi::xml_node& n, const char* name) {
    return std::strcmp(n.name(), name) == 0;
}

// File angles are degrees clockwise; the game works in radians counter-clockwise.
float toRadiansCCW(float degrees) {
    // The product is formed in double and narrowed once at the end: 90 in the file gives about
    // -1.5708.
    return toFloat(-static_cast<double>(degrees) * kDegToRad);
}

// A written 0 becomes 112 and 100 becomes 212. This runs only for a tag that has text, so an
// element without one keeps its default of 0, unshifted.
float shiftX(const std::string& text) {
    return toFloat(readDecimal(text) + kHudStripWidth);
}

void readElem(const pugi::xml_node& elem, LevelElemData& e) {
    for (pugi::xml_node c = elem.first_child(); c; c = c.next_sibling()) {
        // Skips comments and stray text between tags, and entries without text: an empty "Visible"
        // leaves the element visible.
        if (c.type() != pugi::node_element || !hasText(c)) continue;
        const std::string v = nodeText(c);
        if (is(c, "ElemXML"))
            e.ElemXML = v;
        else if (is(c, "Type"))
            e.Type = readInt(v);
        else if (is(c, "PosX"))
            e.PosX = shiftX(v);
        else if (is(c, "PosY"))
            e.PosY = readFloat(v);
        else if (is(c, "PosX2"))
            e.PosX2 = shiftX(v);
        else if (is(c, "PosY2"))
            e.PosY2 = readFloat(v);
        else if (is(c, "PosZ"))
            e.PosZ = readInt(v);
        else if (is(c, "Angle")) {
            // Both fields hold one angle with opposite signs: 90 is kept as 90 here and as about
            // -1.5708 in Angle.
            e.AngleDegrees = readFloatComma(v);
            e.Angle = toRadiansCCW(e.AngleDegrees);
        } else if (is(c, "Angle2"))
            e.Angle2 = toRadiansCCW(readFloatComma(v));
        else if (is(c, "Movable"))
            e.Movable = readInt(v) != 0;
        else if (is(c, "Visible"))
            e.Visible = readInt(v) != 0;
        else if (is(c, "ElemIndex"))
            e.ElemIndex = readInt(v);
        else if (is(c, "Output"))
            e.Output = readInt(v);
        else if (is(c, "MoveDelay"))
            e.MoveDelay = readFloatComma(v);
    }
}

void readElemList(const pugi::xml_node& list, std::vector<LevelElemData>& out) {
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || !is(c, "Elem")) continue;
        // A fresh record for each entry, so a field missing from one "Elem" never inherits the
        // value of the one before.
        LevelElemData e;
        readElem(c, e);
        out.push_back(std::move(e));
    }
}

} // namespace

float parallaxRatio(float backgroundExtent, float levelExtent, float viewExtent) {
    // The negated comparison also sends a NaN background or level extent to 0. Past this line view
    // <= background < level holds, so the divisor is positive and the ratio stays between 0 and 1.
    // A 1536 background in a 2048 level with a 1024 view gives 512 / 1024 = 0.5.
    if (!(backgroundExtent < levelExtent) || backgroundExtent < viewExtent) return 0.f;
    return (backgroundExtent - viewExtent) / (levelExtent - viewExtent);
}

std::string findLevelFile(const std::string& name) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    const std::string downloaded = downloadedLevelPath(name);
    if (fu.exists(downloaded)) return downloaded;
    const std::string shipped = shippedLevelPath(name);
    // Only the shipped path is resolved through fullPath; the downloaded one is returned as built.
    if (fu.exists(shipped)) return fu.fullPath(shipped);
    return {};
}

bool parseLevelData(const unsigned char* data, size_t size, LevelData& out) {
    // Reset before anything can fail, so a reused record keeps no elements of an earlier level.
    out = LevelData();
    pugi::xml_document doc;
    if (!parseXmlBuffer(doc, data, size)) return false;
    pugi::xml_node level = xpathFirst(doc, "//Level");
    if (!level) return false;

    for (pugi::xml_node c = level.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        // Handled before the text test because its content is child elements. Several lists append
        // to the same vector, in document order.
        if (is(c, "ElemList")) {
            readElemList(c, out.elements);
            continue;
        }
        if (!hasText(c)) continue;
        const std::string v = nodeText(c);
        if (is(c, "Name"))
            out.Name = v;
        else if (is(c, "Height"))
            out.Height = readFloat(v);
        else if (is(c, "Width"))
            out.Width = readFloat(v);
        else if (is(c, "Background"))
            out.Background = v;
        else if (is(c, "GravityX"))
            out.GravityX = readFloat(v);
        else if (is(c, "GravityY"))
            out.GravityY = readFloat(v);
        else if (is(c, "ProjectileCount"))
            out.ProjectileCount = readInt(v);
        else if (is(c, "Projectile1Star"))
            out.StarThresholds[0] = readInt(v);
        else if (is(c, "Projectile2Star"))
            out.StarThresholds[1] = readInt(v);
        else if (is(c, "Projectile3Star"))
            out.StarThresholds[2] = readInt(v);
        else if (is(c, "ProjectileRight"))
            out.ProjectileRight = readInt(v) != 0;
        else if (is(c, "ReferenceTime"))
            out.ReferenceTime = readFloat(v);
        else if (is(c, "Tutorial"))
            out.Tutorial = readInt(v);
    }
    // Only the "Level" node is required: one with no elements still succeeds.
    return true;
}

bool readLevelData(const std::string& name, LevelData& out) {
    // Needed here too, since a missing or unreadable file returns before parseLevelData does its
    // own reset.
    out = LevelData();
    const std::string path = findLevelFile(name);
    if (path.empty()) return false;
    bool ok = false;
    std::vector<unsigned char> bytes = eng::FileUtils::instance().readAll(path, &ok);
    if (!ok) return false;
    return parseLevelData(bytes.data(), bytes.size(), out);
}

} // namespace noctelle
