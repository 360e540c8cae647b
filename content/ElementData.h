// An element file read into plain data: everything the file says about one kind of level
// object (picture, type, body, hit points, next element, animations, thrower parameters), kept
// in file order where order matters, so that the level scene can build a GameElement from it
// step by step. Also the hit-point sum along a chain of element files, and decor pictures.
#pragma once
#include <string>
#include <vector>

#include "content/GameConstants.h"

namespace noctelle {

// Frames of one animation are looked up one by one; no sheet holds more than this, and a
// larger count in a file would only stall the level's loading.
constexpr int kMaxAnimationFrames = 1000;

// One "Anim" of an "AnimList", fields reset for every entry.
struct AnimData {
    int AnimType = -1;     // 1 to 5; -1 only registers the animation in the cache
    std::string PlistName; // sprite sheet file
    std::string Format;    // frame-name format given the frame number 1, 2, ...
    int FramesCount = 0;   // as read, never below 0 nor above kMaxAnimationFrames
    bool HasDelay = false; // "Delay" was given as a positive number
    float Delay = 0.f;     // frames per second

    // The animation's name in the cache: PlistName up to its first ".plist".
    std::string name() const;
    // Seconds per frame: 1 / Delay, 0 when no positive delay was given.
    float delayPerFrame() const;
    // The name of frame i (1-based), from Format (see formatFrameName).
    std::string frameName(int i) const;
    // The sheet's path below the resource root.
    std::string sheetPath() const;
};

// "AccessoryDatas": thrower parameters as written, with the values that mean "not given".
struct AccessoryData {
    float Power = -1.f;
    float AngleDelta = kUnset; // radians
    float MinAngle = kUnset;   // radians, already negated (the upper radian limit)
    float MaxAngle = kUnset;   // radians, already negated (the lower radian limit)
    float PowerDelta = -1.f;
    float MinPower = -1.f;
    float MaxPower = -1.f;
    bool EditAngle = false;
    bool EditPower = false;
    bool KeepPower = false;
    bool KeepAngle = false;
    bool KeepPos = false;
    float ThrowDelay = 0.f;

    // Writes these parameters over a thrower record (the element's GEThrowDatas, which holds
    // the record defaults): given values replace, the power is kept within the given limits,
    // the flags and the delay are always written.
    template <class ThrowRecord> void applyTo(ThrowRecord& t) const {
        if (Power != -1.f) t.Power = Power;
        if (AngleDelta != kUnset) t.AngleDelta = AngleDelta;
        if (MinAngle != kUnset) t.MinAngle = MinAngle;
        if (MaxAngle != kUnset) t.MaxAngle = MaxAngle;
        if (MinPower != -1.f) {
            t.MinPower = MinPower;
            if (t.Power < MinPower) t.Power = MinPower;
        }
        if (MaxPower != -1.f) {
            t.MaxPower = MaxPower;
            if (t.Power > MaxPower) t.Power = MaxPower;
        }
        if (PowerDelta != -1.f) t.PowerDelta = PowerDelta;
        t.KeepAngle = KeepAngle;
        t.EditAngle = EditAngle;
        t.KeepPos = KeepPos;
        t.EditPower = EditPower;
        t.KeepPower = KeepPower;
        t.ThrowDelay = ThrowDelay;
    }
};

// One element file. Field names are the file's; the GE... helpers give what the element's
// properties of the same name become. The level scene builds an element from it in this order:
// register every anim of `anims` (sheet, frames 1..FramesCount, delayPerFrame, back to the
// previous frame at the end, replacing a cached one of the same name); create the element from
// imagePath(); GEPlistName, GEType (3: a nuisance), GEFixed; GEInitHitPoints / GEArmorPoints
// when not -1; GEHasNextStatus and GENextXMLName; GEDestroyedOnNuisance := DestroyedOnImpact;
// setNewAnimation for each anim whose AnimType is not -1, in order; GETotalHitPoints :=
// TotalHitPoints when HitPointsTaken; with HasAccessoryDatas, accessory.applyTo(GEThrowDatas).
struct ElementData {
    std::string Image;
    int Type = -1;
    bool Fixed = true;
    bool UseHitPoints = false;
    bool HitPointsTaken = false; // "HitPoints" read above 0 (point only)
    float ArmorPoints = 0.f;
    bool UseNextElem = false;
    std::string NextXML;
    bool DestroyedOnImpact = false;
    std::vector<AnimData> anims; // in file order: registered in the cache in this order
    bool HasAccessoryDatas = false;
    AccessoryData accessory;
    float TotalHitPoints = -1.f; // the chain sum when HitPointsTaken, else -1

    // Image up to its first ".png" (the whole text when it holds none).
    std::string GEPlistName() const;
    // The picture's path below the resource root.
    std::string imagePath() const;
    // -1, 1 with UseHitPoints, the armor when it is above 0 (armor wins).
    float GEInitHitPoints() const;
    // The armor when it is above 0, else -1.
    float GEArmorPoints() const;
    bool GEHasNextStatus() const { return UseNextElem; }
    // NextXML with UseNextElem, else "".
    std::string GENextXMLName() const { return UseNextElem ? NextXML : std::string(); }
    bool isNuisance() const { return Type == 3; }
};

// Reads the element file `name` (under the content group's element folder). False, and `out`
// left at its defaults, when the file is missing, broken or has no "Elem".
bool readElementData(const std::string& name, ElementData& out);
// The same from bytes; `name` is the file the bytes come from (it starts the hit-point chain
// so that a chain coming back to it stops), "" when they come from nowhere.
bool parseElementData(const unsigned char* data, size_t size, ElementData& out,
                      const std::string& name = std::string());

// The decor loader's view of an element file: only its picture (the last "Image" wins).
// False when the file is missing, broken or has no "Elem".
bool readDecorImage(const std::string& name, std::string& image);

// Hit points of the element file plus those of its "NextXML" chain, each read with a point
// as separator; 0 for a link that cannot be read. A chain that comes back to a file already in
// it stops there: every file counts once.
float getTotalHitPoints(const std::string& name);

// printf of a frame-name format with one integer, done safely: only integer conversions
// (d i o u x X with flags, width and precision) take the number; "%%" is a percent sign;
// any other or further conversion, or a width or precision above 64, is kept as written.
std::string formatFrameName(const std::string& format, int number);

} // namespace noctelle
