// Collision outlines of the elements, read from shape files (property lists of polygons and
// circles with their material, filter and anchor point) and kept by body name. The level's
// physics set-up loads an element's shape file, adds the named body's fixtures to the element's
// Box2D body and takes the anchor point for its sprite.
#pragma once
#include "engine/Vec2.h"

#include <box2d/box2d.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace noctelle {

// One fixture of a body record: a Box2D fixture definition whose shape the record owns.
struct FixtureDef {
    FixtureDef() = default;
    FixtureDef(const FixtureDef&) = delete;
    FixtureDef& operator=(const FixtureDef&) = delete;

    std::unique_ptr<FixtureDef> next; // the following record, in file order
    b2FixtureDef fixture;             // fixture.shape points at `shape`
    std::unique_ptr<b2Shape> shape;   // a b2PolygonShape or a b2CircleShape
    int callbackData = 0;             // "userdataCbValue"; not applied to bodies
};

// One body of a shape file.
struct BodyDef {
    BodyDef() = default;
    BodyDef(const BodyDef&) = delete;
    BodyDef& operator=(const BodyDef&) = delete;
    ~BodyDef(); // frees the list one record at a time

    std::unique_ptr<FixtureDef> fixtures; // first record of the list
    eng::Vec2 anchorPoint;                // relative picture coordinates, 0 to 1
    // What the reader changed to make the body safe (material values brought into range), one
    // text per fixture entry; empty when nothing was.
    std::vector<std::string> notes;
    // Why no body can be given these fixtures (bodyMassProblem), "" when one can.
    std::string unsafe;
};

class GB2ShapeCache {
  public:
    static GB2ShapeCache* sharedGB2ShapeCache();

    // Reads a shape file (full path) and stores one record per body, replacing records of the
    // same names; the file's own records are also kept under its path. A polygon Box2D would
    // refuse (fewer than 3 or more than 8 points, collinear, no area, concave, not finite) and a
    // circle without a positive finite radius are skipped; the rest of the body is kept.
    // Material values out of range are brought into it (BodyDef::notes); a body that cannot keep
    // a positive mass and inertia is marked unsafe. False when the file is missing or not a
    // property list.
    bool addShapesWithFile(const std::string& path);
    // Whether the file at `path` was read (successfully) since the last reset.
    bool hasFile(const std::string& path) const { return files_.count(path) != 0; }
    // Creates on `body`, in list order, one fixture per record of the named body (Box2D copies
    // the shapes); with `path`, the record that file gave wins over one of the same name from
    // another file. Nothing, and false, for an unknown name, an unsafe record, a null body or
    // a world in the middle of a step.
    bool addFixturesToBody(b2Body* body, const std::string& name,
                           const std::string& path = std::string()) const;
    // The record's anchor point; (0.5, 0.5), a sprite's usual anchor, for an unknown name.
    eng::Vec2 anchorPointForShape(const std::string& name, const std::string& path = std::string()) const;
    bool hasShape(const std::string& name) const { return shapeObjects_.count(name) != 0; }
    // The record of a body, nullptr when none: the one the file at `path` gave when it gave
    // one, else the one read last under that name.
    const BodyDef* bodyDef(const std::string& name, const std::string& path = std::string()) const;
    // Pixels per metre of the last file read.
    float ptmRatio() const { return ptmRatio_; }
    // Deletes every record.
    void reset();

  private:
    GB2ShapeCache() = default;
    std::map<std::string, std::shared_ptr<BodyDef>> shapeObjects_;
    // path -> the records that file gave, by body name
    std::map<std::string, std::map<std::string, std::shared_ptr<BodyDef>>> files_;
    float ptmRatio_ = 0.f;
};

// True when Box2D's polygon set-up accepts these vertices as they are (3 to 8 finite points
// that weld, as Box2D welds them, into a convex polygon of positive area with no point inside).
bool isValidPolygon(const b2Vec2* vertices, int count);

} // namespace noctelle
