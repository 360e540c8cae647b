// The cost of building a level from its files against the least that building can cost:
// reading and parsing the same files with pugixml and creating the same bodies. The level's
// part of the level scene is the build of the level less the build of the same scene around an
// empty copy of the level (same fields, no elements): what is left is the level, element, sheet
// and shape files read, the elements, their animations and their bodies. All three are timed
// one after the other in every repetition, on the largest shipped level. Pictures are decoded
// once beforehand (both sides would pay the same PNG decoding); the shape cache, the sprite
// frames and the animations start empty every time, as after the loading scene's purge.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BenchEnv.h"
#include "Figures.h"
#include "content/ContentPaths.h"
#include "content/ElementData.h"
#include "content/GB2ShapeCache.h"
#include "content/LevelData.h"
#include "content/LevelPictures.h"
#include "core/Singleton.h"
#include "engine/AnimationCache.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ptr.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "game/GameScene.h"

namespace noctelle {
namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Every file the level scene reads for a level, pictures aside: the level, each element file
// with its chain of next elements, the apple's, their shape files and their sheets.
struct LevelFiles {
    std::string level;
    std::vector<std::string> elements; // full paths, each once
    std::vector<std::string> shapes;
    std::vector<std::string> sheets;
};

LevelFiles filesOfLevel(const std::string& levelFile) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    LevelFiles out;
    out.level = findLevelFile(levelFile);
    LevelData level;
    readLevelData(levelFile, level);
    std::set<std::string> seenShape, seenSheet;
    forEachLevelElement(level, [&](const std::string& name, const ElementData& d) {
        out.elements.push_back(fu.fullPath(elementFilePath(name)));
        if (seenShape.insert(d.GEPlistName()).second && fu.exists(shapeFilePath(d.GEPlistName())))
            out.shapes.push_back(fu.fullPath(shapeFilePath(d.GEPlistName())));
        for (const AnimData& a : d.anims)
            if (seenSheet.insert(a.sheetPath()).second && fu.exists(a.sheetPath()))
                out.sheets.push_back(fu.fullPath(a.sheetPath()));
    });
    return out;
}

bool readAndParse(const std::string& path, pugi::xml_document& doc) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<char> bytes;
    char chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return !bytes.empty() && doc.load_buffer(bytes.data(), bytes.size());
}

// The value element that follows <key>name</key> in a plist dict.
pugi::xml_node plistValue(const pugi::xml_node& dict, const char* name) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::strcmp(k.child_value(), name) == 0) return k.next_sibling();
    return {};
}

b2Vec2 point(const char* s, float ptm) {
    float x = 0, y = 0;
    std::sscanf(s, "{%f,%f}", &x, &y);
    return b2Vec2(x / ptm, y / ptm);
}

// Adds the fixtures of the named body of a parsed shape file to `body`.
void addFixtures(const pugi::xml_document& shapes, const std::string& name, b2Body* body) {
    pugi::xml_node root = shapes.child("plist").child("dict");
    float ptm = plistValue(plistValue(root, "metadata"), "ptm_ratio").text().as_float(140.f);
    pugi::xml_node def = plistValue(plistValue(root, "bodies"), name.c_str());
    for (pugi::xml_node fx : plistValue(def, "fixtures").children("dict")) {
        b2FixtureDef f;
        f.density = plistValue(fx, "density").text().as_float();
        f.friction = plistValue(fx, "friction").text().as_float();
        f.restitution = plistValue(fx, "restitution").text().as_float();
        f.isSensor = plistValue(fx, "isSensor").text().as_int() != 0;
        f.filter.categoryBits = static_cast<uint16>(plistValue(fx, "filter_categoryBits").text().as_int());
        f.filter.maskBits = static_cast<uint16>(plistValue(fx, "filter_maskBits").text().as_int());
        f.filter.groupIndex = static_cast<int16>(plistValue(fx, "filter_groupIndex").text().as_int());
        if (std::strcmp(plistValue(fx, "fixture_type").child_value(), "CIRCLE") == 0) {
            pugi::xml_node c = plistValue(fx, "circle");
            b2CircleShape circle;
            circle.m_radius = plistValue(c, "radius").text().as_float() / ptm;
            circle.m_p = point(plistValue(c, "position").child_value(), ptm);
            f.shape = &circle;
            body->CreateFixture(&f);
            continue;
        }
        for (pugi::xml_node poly : plistValue(fx, "polygons").children("array")) {
            b2Vec2 vs[b2_maxPolygonVertices];
            int n = 0;
            for (pugi::xml_node p : poly.children("string"))
                if (n < b2_maxPolygonVertices) vs[n++] = point(p.child_value(), ptm);
            b2PolygonShape shape;
            shape.Set(vs, n);
            f.shape = &shape;
            body->CreateFixture(&f);
        }
    }
}

// The reference: the same files read and parsed with pugixml, then the world and one body per
// placed element (and the first apple) with the fixtures its shape file gives.
double buildReference(const LevelFiles& files, int* bodiesMade) {
    Clock::time_point t0 = Clock::now();
    pugi::xml_document level;
    readAndParse(files.level, level);
    std::map<std::string, pugi::xml_document> elements, shapes, sheets;
    for (const std::string& f : files.elements)
        readAndParse(f, elements[f]);
    for (const std::string& f : files.shapes)
        readAndParse(f, shapes[f]);
    for (const std::string& f : files.sheets)
        readAndParse(f, sheets[f]);

    eng::FileUtils& fu = eng::FileUtils::instance();
    pugi::xml_node lv = level.child("Level");
    b2World world(b2Vec2(lv.child("GravityX").text().as_float(), lv.child("GravityY").text().as_float(-8.f)));
    auto makeBody = [&](const std::string& elemFile, float x, float y, float angleDeg) {
        auto e = elements.find(fu.fullPath(elementFilePath(elemFile)));
        if (e == elements.end()) return;
        pugi::xml_node el = e->second.child("Elem");
        std::string image = el.child("Image").child_value();
        std::string shapeName = image.substr(0, image.find(".png"));
        b2BodyDef def;
        def.type = el.child("Fixed").text().as_int() ? b2_staticBody : b2_dynamicBody;
        def.position.Set((x + 112.f) / 140.f, y / 140.f);
        def.angle = -angleDeg * 0.0174532924f;
        b2Body* body = world.CreateBody(&def);
        auto s = shapes.find(fu.fullPath(shapeFilePath(shapeName)));
        if (s != shapes.end()) addFixtures(s->second, shapeName, body);
        ++*bodiesMade;
    };
    for (pugi::xml_node el : lv.child("ElemList").children("Elem")) {
        if (el.child("Type").text().as_int() == 4) continue;
        makeBody(el.child("ElemXML").child_value(), el.child("PosX").text().as_float(),
                 el.child("PosY").text().as_float(), el.child("Angle").text().as_float());
    }
    makeBody("elem_pomme.xml", 0.f, 0.f, 0.f);
    return secondsSince(t0);
}

// The level with its element list emptied, as a downloaded level of the scratch folder; its
// file name.
std::string writeEmptyCopy(const std::string& levelFile) {
    std::string text;
    eng::FileUtils::instance().readText(findLevelFile(levelFile), text);
    size_t open = text.find("<ElemList>"), close = text.find("</ElemList>");
    if (open != std::string::npos && close != std::string::npos && close > open)
        text.erase(open + 10, close - open - 10);
    const std::string name = "bench_empty_" + levelFile;
    std::string path = downloadedLevelPath(name);
    std::system(("mkdir -p '" + path.substr(0, path.find_last_of('/')) + "'").c_str());
    std::ofstream(path, std::ios::binary) << text;
    return name;
}

// Empties what the level scene fills as it reads its files; pictures stay decoded.
void forgetContent() {
    eng::AutoreleasePool::instance().drain();
    eng::AnimationCache::instance().removeAllAnimations();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    GB2ShapeCache::sharedGB2ShapeCache()->reset();
}

double buildLevelScene(const std::string& levelFile, int* bodiesMade) {
    Singleton::getInstance()->setLevelXML(levelFile);
    Singleton::getInstance()->setGameMode(GameModeNormal);
    Clock::time_point t0 = Clock::now();
    eng::Ptr<eng::Scene> scene = GameScene::scene();
    double t = secondsSince(t0);
    for (eng::Node* n : scene->getChildren())
        if (auto* g = dynamic_cast<GameScene*>(n))
            if (g->PhysicsWorld) *bodiesMade += g->PhysicsWorld->GetBodyCount();
    scene = nullptr;
    eng::AutoreleasePool::instance().drain();
    return t;
}

void BM_LoadLevel(benchmark::State& state) {
    if (!setUp()) {
        state.SkipWithError("no assets");
        return;
    }
    LevelChoice c = largestShippedLevel();
    if (c.file.empty()) {
        state.SkipWithError("no level to load");
        return;
    }
    RootScope root(c.root);
    const LevelFiles files = filesOfLevel(c.file);

    // Cold once, for the record: every picture decoded as after the loading scene's purge.
    static double cold = -1;
    if (cold < 0) {
        closeStage();
        forgetContent();
        eng::TextureCache::instance().removeAllTextures();
        int bodies = 0;
        cold = buildLevelScene(c.file, &bodies);
    }

    // Every picture in the texture cache, as the timed builds expect.
    int unused = 0;
    forgetContent();
    buildLevelScene(c.file, &unused);
    const size_t pictures = eng::TextureCache::instance().count();

    const std::string empty = writeEmptyCopy(c.file);
    double build = 0, aroundEmpty = 0, reference = 0;
    int sceneBodies = 0, referenceBodies = 0, emptyBodies = 0;
    long runs = 0;
    for (auto _ : state) {
        forgetContent();
        double b = buildLevelScene(c.file, &sceneBodies);
        forgetContent();
        double e = buildLevelScene(empty, &emptyBodies);
        double r = buildReference(files, &referenceBodies);
        build += b;
        aroundEmpty += e;
        reference += r;
        ++runs;
        state.SetIterationTime(b > e ? b - e : 0.0);
    }
    if (eng::TextureCache::instance().count() != pictures)
        state.SkipWithError("pictures were decoded while timed");
    forgetContent();
    if (runs == 0 || reference <= 0) return;
    const double level = build - aroundEmpty;
    state.counters["level_ms"] = level / runs * 1e3;
    state.counters["scene_ms"] = build / runs * 1e3;
    state.counters["reference_ms"] = reference / runs * 1e3;
    state.counters["ratio"] = level / reference;
    char note[600];
    std::snprintf(
        note, sizeof note,
        "%s: level %.3f ms (whole level scene %.3f ms, %.3f ms with every picture decoded; the scene "
        "around an empty copy %.3f ms), reference %.3f ms (whole scene / reference %.2f); %ld bodies "
        "against %ld; %zu element, %zu shape, %zu sheet files",
        c.file.c_str(), level / runs * 1e3, build / runs * 1e3, cold * 1e3, aroundEmpty / runs * 1e3,
        reference / runs * 1e3, build / reference, long(sceneBodies / runs), long(referenceBodies / runs),
        files.elements.size(), files.shapes.size(), files.sheets.size());
    recordFigure("load_ratio", level / reference, note);
}

} // namespace

BENCHMARK(BM_LoadLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace bench
} // namespace noctelle
