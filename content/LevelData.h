// A level file read into plain data: the level's own fields and its placed elements in file
// order, every number already converted the way the level scene uses it. The level scene
// builds the level from it; the lab and the tests check levels with it, without SDL or Box2D.
#pragma once
#include <string>
#include <vector>

#include "content/GameConstants.h"

namespace noctelle {

// One "Elem" of an "ElemList"; every field starts at its default for each entry.
struct LevelElemData {
    std::string ElemXML; // element file name
    int Type = -1;       // 4: decor picture with no body; anything else: a game element
    float PosX = 0.f;    // level x + 112
    float PosY = 0.f;
    float PosX2 = 0.f; // second placement point (moving platforms), x + 112
    float PosY2 = 0.f;
    int PosZ = 0;             // depth in the element layer
    float Angle = 0.f;        // radians, counter-clockwise (the file says degrees, clockwise)
    float AngleDegrees = 0.f; // the same angle as written: degrees, clockwise (decor rotation)
    float Angle2 = kUnset;    // radians like Angle; stays -4000 when the file has none
    bool Movable = false;
    bool Visible = true;
    int ElemIndex = -1;    // GELevelIndex when not -1
    int Output = -1;       // GEOutputIndex when not -1
    float MoveDelay = 0.f; // seconds

    bool isDecor() const { return Type == 4; }
};

struct LevelData {
    std::string Name;
    float Height = -1.f;
    float Width = -1.f;
    std::string Background;
    float GravityX = 0.f;
    float GravityY = -8.f;
    int ProjectileCount = 3;
    int StarThresholds[3] = {3, 3, 3}; // most apples used that still earn 1, 2 and 3 stars
    bool ProjectileRight = true;
    float ReferenceTime = 120.f; // seconds
    int Tutorial = 0;
    std::vector<LevelElemData> elements; // in file order: the order they are created in
};

// How far the background moves for each pixel of camera travel on one axis: 0 when the picture
// is at least as large as the level or smaller than the view (1024 wide, 640 high), else
// (picture - view) / (level - view). Never divides by zero.
float parallaxRatio(float backgroundExtent, float levelExtent, float viewExtent);
inline float parallaxRatioX(float backgroundWidth, float levelWidth) {
    return parallaxRatio(backgroundWidth, levelWidth, kDesignWidth - kHudStripWidth);
}
inline float parallaxRatioY(float backgroundHeight, float levelHeight) {
    return parallaxRatio(backgroundHeight, levelHeight, kDesignHeight);
}

// A thrower's angle limits are written for the accessory lying flat; placed at `angle`
// (radians) they turn with it. Unset limits (-4000) stay unset.
template <class ThrowRecord> void makeThrowLimitsRelative(ThrowRecord& t, float angle) {
    if (t.MinAngle != kUnset) t.MinAngle += angle;
    if (t.MaxAngle != kUnset) t.MaxAngle += angle;
}

// Where a level file is read from: the downloaded copy in the writable folder when it exists,
// else the shipped copy (full path). "" when neither exists.
std::string findLevelFile(const std::string& name);

// Reads the level named `name` (the state's LevelXML) from the first place that has it.
// False, and `out` left at its defaults, when no file exists, it is not XML or has no "Level".
bool readLevelData(const std::string& name, LevelData& out);
// The same from bytes in memory.
bool parseLevelData(const unsigned char* data, size_t size, LevelData& out);

} // namespace noctelle
