#include "content/GB2ShapeCache.h"

#include "content/BodySafety.h"
#include "content/XmlDoc.h"
#include "engine/FileUtils.h"
#include "engine/PlistView.h"

#include <cmath>
#include <cstdint>

namespace noctelle {

namespace {

// Beyond this many metres a coordinate is garbage, and its squares would overflow a float.
constexpr float kMaxCoordinate = 1.0e5f;
// Smallest polygon area kept, in square metres: well clear of where Box2D's own checks stop.
constexpr float kMinArea = 10.f * b2_epsilon;

bool finiteCoordinate(float v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

// "{x, y}": two numbers in braces, x first. Anything unreadable gives 0 for that number.
eng::Vec2 pointFromString(const std::string& text) {
    std::string s = text;
    size_t open = s.find('{');
    if (open != std::string::npos) s = s.substr(open + 1);
    size_t comma = s.find(',');
    std::string xs = comma == std::string::npos ? s : s.substr(0, comma);
    std::string ys = comma == std::string::npos ? std::string() : s.substr(comma + 1);
    return {readFloat(xs), readFloat(ys)};
}

// Signed area of the polygon as given (twice the shoelace sum, halved), in double.
double givenArea(const b2Vec2* ps, int n) {
    double a = 0;
    for (int i = 0; i < n; ++i) {
        const b2Vec2& p = ps[i];
        const b2Vec2& q = ps[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return 0.5 * a;
}

std::unique_ptr<FixtureDef> newRecord(const b2FixtureDef& base, int callback,
                                      std::unique_ptr<b2Shape> shape) {
    auto rec = std::make_unique<FixtureDef>();
    rec->fixture = base;
    rec->shape = std::move(shape);
    rec->fixture.shape = rec->shape.get();
    rec->callbackData = callback;
    return rec;
}

} // namespace

bool isValidPolygon(const b2Vec2* vertices, int count) {
    if (!vertices || count < 3 || count > b2_maxPolygonVertices) return false;
    for (int i = 0; i < count; ++i)
        if (!finiteCoordinate(vertices[i].x) || !finiteCoordinate(vertices[i].y)) return false;

    // Weld close points the way Box2D does.
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(vertices[i], ps[j]) < weld) unique = false;
        if (unique) ps[n++] = vertices[i];
    }
    if (n < 3) return false;

    // Gift-wrap the hull as Box2D will, refusing where it would assert.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m >= b2_maxPolygonVertices) return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return false;

    b2Vec2 hv[b2_maxPolygonVertices];
    for (int i = 0; i < m; ++i)
        hv[i] = ps[hull[i]];
    for (int i = 0; i < m; ++i) {
        b2Vec2 edge = hv[(i + 1) % m] - hv[i];
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) return false;
    }
    // Hull area, from the first vertex as Box2D measures it.
    float area = 0.f;
    for (int i = 0; i < m; ++i) {
        b2Vec2 e1 = hv[i] - hv[0];
        b2Vec2 e2 = (i + 1 < m ? hv[i + 1] : hv[0]) - hv[0];
        area += 0.5f * b2Cross(e1, e2);
    }
    if (!(area > kMinArea)) return false;

    // Box2D would quietly replace a concave outline by its hull: such an outline is refused,
    // so that no body collides where its picture shows nothing.
    double given = std::fabs(givenArea(ps, n));
    return given >= static_cast<double>(area) * (1.0 - 1e-4);
}

BodyDef::~BodyDef() {
    std::unique_ptr<FixtureDef> f = std::move(fixtures);
    while (f)
        f = std::move(f->next);
}

GB2ShapeCache* GB2ShapeCache::sharedGB2ShapeCache() {
    static GB2ShapeCache cache;
    return &cache;
}

bool GB2ShapeCache::addShapesWithFile(const std::string& path) {
    // Read straight from the XML: a level reads one shape file per kind of element.
    bool read = false;
    std::vector<unsigned char> bytes = eng::FileUtils::instance().readAll(path, &read);
    eng::PlistView::Document doc;
    if (!read || !doc.load(std::move(bytes))) return false;
    const eng::PlistView root = doc.root();
    if (!root.isDict()) return false;

    const eng::PlistView metadata = root["metadata"];
    // "format" names the exporter's layout version; every file the game ships has the same one.
    ptmRatio_ = toFloat(metadata["ptm_ratio"].asDouble());
    const float ptm = ptmRatio_;

    std::map<std::string, std::shared_ptr<BodyDef>>& fromFile = files_[path];
    fromFile.clear();
    const eng::PlistView bodies = root["bodies"];
    if (!bodies.isDict()) return true;
    bodies.forEach([&](const std::string& name, const eng::PlistView& body) {
        if (!body.isDict()) return;
        auto def = std::make_shared<BodyDef>();
        def->anchorPoint = pointFromString(body["anchorpoint"].asString());
        FixtureDef* last = nullptr;
        auto append = [&](std::unique_ptr<FixtureDef> rec) {
            FixtureDef* raw = rec.get();
            if (last)
                last->next = std::move(rec);
            else
                def->fixtures = std::move(rec);
            last = raw;
        };

        body["fixtures"].forEachItem([&](const eng::PlistView& fx) {
            if (!fx.isDict()) return;
            b2FixtureDef base;
            base.filter.categoryBits = static_cast<uint16_t>(fx["filter_categoryBits"].asInt());
            base.filter.maskBits = static_cast<uint16_t>(fx["filter_maskBits"].asInt());
            base.filter.groupIndex = static_cast<int16_t>(fx["filter_groupIndex"].asInt());
            base.friction = toFloat(fx["friction"].asDouble());
            base.density = toFloat(fx["density"].asDouble());
            base.restitution = toFloat(fx["restitution"].asDouble());
            base.isSensor = fx["isSensor"].asInt() != 0;
            const int callback = fx.has("userdataCbValue") ? fx["userdataCbValue"].asInt() : 0;
            // A negative or unreadable density gives Box2D a negative mass, which it aborts on:
            // such a fixture is skipped. A huge one, a negative friction or a restitution above
            // 1 turn the world into NaN: they are brought into range.
            if (!std::isfinite(base.density) || base.density < 0.f) return;
            const std::string note = makeMaterialSafe(base);
            if (!note.empty()) def->notes.push_back(note);

            const std::string type = fx["fixture_type"].asString();
            if (type == "POLYGON") {
                fx["polygons"].forEachItem([&](const eng::PlistView& poly) {
                    if (!poly.isArray()) return;
                    const size_t n = poly.size();
                    if (n < 3 || n > static_cast<size_t>(b2_maxPolygonVertices)) return;
                    b2Vec2 vs[b2_maxPolygonVertices];
                    int count = 0;
                    poly.forEachItem([&](const eng::PlistView& p) {
                        eng::Vec2 v = pointFromString(p.asString());
                        vs[count++].Set(v.x / ptm, v.y / ptm);
                    });
                    if (!isValidPolygon(vs, count)) return;
                    auto shape = std::make_unique<b2PolygonShape>();
                    shape->Set(vs, count);
                    append(newRecord(base, callback, std::move(shape)));
                });
            } else if (type == "CIRCLE") {
                const eng::PlistView circle = fx["circle"];
                float radius = toFloat(circle["radius"].asDouble()) / ptm;
                eng::Vec2 pos = pointFromString(circle["position"].asString());
                float cx = pos.x / ptm, cy = pos.y / ptm;
                if (!finiteCoordinate(radius) || !(radius > 0.f) || !finiteCoordinate(cx) ||
                    !finiteCoordinate(cy))
                    return;
                auto shape = std::make_unique<b2CircleShape>();
                shape->m_radius = radius;
                shape->m_p.Set(cx, cy);
                append(newRecord(base, callback, std::move(shape)));
            }
        });
        def->unsafe = bodyMassProblem(*def);
        fromFile[name] = def;
        shapeObjects_[name] = std::move(def);
    });
    return true;
}

bool GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& name, const std::string& path) const {
    if (!body || body->GetWorld()->IsLocked()) return false;
    const BodyDef* def = bodyDef(name, path);
    // Box2D asserts on a body whose mass or inertia it cannot make positive: such a record
    // gives nothing at all.
    if (!def || !def->unsafe.empty()) return false;
    for (const FixtureDef* f = def->fixtures.get(); f; f = f->next.get())
        body->CreateFixture(&f->fixture);
    return true;
}

eng::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& name, const std::string& path) const {
    const BodyDef* def = bodyDef(name, path);
    return def ? def->anchorPoint : eng::Vec2(0.5f, 0.5f);
}

const BodyDef* GB2ShapeCache::bodyDef(const std::string& name, const std::string& path) const {
    if (!path.empty()) {
        auto file = files_.find(path);
        if (file != files_.end()) {
            auto own = file->second.find(name);
            if (own != file->second.end()) return own->second.get();
        }
    }
    auto it = shapeObjects_.find(name);
    return it == shapeObjects_.end() ? nullptr : it->second.get();
}

void GB2ShapeCache::reset() {
    shapeObjects_.clear();
    files_.clear();
}

} // namespace noctelle
