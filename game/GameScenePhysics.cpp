// The level's physics: the Box2D world with the level's gravity, one body per element built
// from its shape file, the angle clamp of accessories, the apple placed beside the owl, showing
// and hiding elements with their bodies, the world step with the body-to-sprite copy, impulses.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "content/ContentPaths.h"
#include "content/GB2ShapeCache.h"
#include "core/Singleton.h"
#include "engine/FileUtils.h"
#include "game/GEContactListener.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/SimEffects.h"

namespace noctelle {

namespace {

// Level files may hold absurd numbers; bodies are kept within a range Box2D computes safely in
// (a level is a few thousand pixels wide, gravity a few metres per second squared).
constexpr float kMaxBodyCoordinate = 1.0e5f; // metres
constexpr float kMaxGravity = 1.0e3f;        // m/s^2

// A moving body placed inside more than this many others is left out: a pile of bodies all in
// one place makes every world step test each against each, for no play at all (a crate in a
// tidy stack touches at most eight neighbours).
constexpr int kMaxOverlappingBodies = 8;
// A fixed body placed inside more than this many fixed copies of itself made before it is left
// out too: fixed bodies never meet each other, but every apple and pest that passes through such
// a heap is tested against each of its bodies at every step (thousands of grounds heaped in one
// downloaded level played at one frame a second). Only copies of the same element count, so
// nothing a level builds on purpose (pillars on a floor, a wall of blocks) comes near it.
constexpr int kMaxOverlappingFixedCopies = 16;

std::string elementName(b2Body* body) {
    const auto* e = reinterpret_cast<const GameElement*>(body->GetUserData().pointer);
    return e ? e->getGEPlistName() : std::string();
}

// How many other bodies of `type` `body` overlaps where it stands (up to one past `limit`); with
// `sameElement`, only those of the same element.
int overlappingBodies(b2World* world, b2Body* body, b2BodyType type, int limit, bool sameElement) {
    struct Query : b2QueryCallback {
        b2Body* self = nullptr;
        b2BodyType type = b2_dynamicBody;
        size_t limit = 0;
        bool sameElement = false;
        std::string name;
        std::set<b2Body*> found;
        bool ReportFixture(b2Fixture* other) override {
            b2Body* b = other->GetBody();
            if (b == self || b->GetType() != type || other->IsSensor() || found.count(b)) return true;
            if (sameElement && elementName(b) != name) return true;
            for (b2Fixture* f = self->GetFixtureList(); f; f = f->GetNext()) {
                if (f->IsSensor()) continue;
                if (b2TestOverlap(f->GetShape(), 0, other->GetShape(), 0, self->GetTransform(),
                                  b->GetTransform())) {
                    found.insert(b);
                    break;
                }
            }
            return found.size() <= limit;
        }
    } q;
    // A body that starts hidden has no place in the broad phase yet, so nothing to ask about.
    if (!body->IsEnabled()) return 0;
    q.self = body;
    q.type = type;
    q.limit = static_cast<size_t>(limit);
    q.sameElement = sameElement;
    if (sameElement) q.name = elementName(body);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        world->QueryAABB(&q, box);
        if (q.found.size() > q.limit) break;
    }
    return static_cast<int>(q.found.size());
}

float bounded(float v, float limit) {
    if (!std::isfinite(v)) return 0.f;
    if (v > limit) return limit;
    if (v < -limit) return -limit;
    return v;
}

} // namespace

bool GameScene::bodiesLocked(const char* what) const {
    if (!PhysicsWorld || !PhysicsWorld->IsLocked()) return false;
    std::fprintf(stderr,
                 "GameScene: %s refused inside a world step; a contact callback records what happened and "
                 "the frame update acts on it\n",
                 what);
    return true;
}

void GameScene::initLevelPhysics() {
    b2Vec2 g(bounded(Gravity.x, kMaxGravity), bounded(Gravity.y, kMaxGravity));
    if (PhysicsWorld) PhysicsWorld->SetContactListener(nullptr);
    PhysicsWorld = std::make_unique<b2World>(g);
    PhysicsWorld->SetAllowSleeping(false);
    PhysicsWorld->SetContinuousPhysics(true);
    // The count is read again each pass, though nothing is added here.
    std::map<std::string, int> piled;      // body name -> elements left out of a pile
    std::map<std::string, int> piledFixed; // the same for fixed bodies
    for (size_t i = 0; i < Elements.size(); ++i) {
        GameElement* e = Elements[i];
        initElementPhysics(e);
        b2Body* body = e ? e->getBody() : nullptr;
        if (!body || e->getGEType() == GETypePlayer) continue;
        if (body->GetType() == b2_dynamicBody &&
            overlappingBodies(PhysicsWorld.get(), body, b2_dynamicBody, kMaxOverlappingBodies, false) >
                kMaxOverlappingBodies) {
            leaveOut(static_cast<int>(i));
            ++piled[e->getGEPlistName()];
        } else if (body->GetType() == b2_staticBody &&
                   overlappingBodies(PhysicsWorld.get(), body, b2_staticBody, kMaxOverlappingFixedCopies,
                                     true) > kMaxOverlappingFixedCopies) {
            leaveOut(static_cast<int>(i));
            ++piledFixed[e->getGEPlistName()];
        }
    }
    const std::string level = Singleton::getInstance()->getLevelXML();
    auto report = [&level](const std::map<std::string, int>& left, const char* why, int limit) {
        for (const auto& p : left)
            std::fprintf(stderr,
                         "noctelle: %s: %d element(s) %s left out: each lies inside more than %d %s\n",
                         level.c_str(), p.second, p.first.c_str(), limit, why);
    };
    report(piled, "other moving bodies", kMaxOverlappingBodies);
    report(piledFixed, "fixed copies of itself", kMaxOverlappingFixedCopies);
    ContactListener = std::make_unique<GEContactListener>();
    PhysicsWorld->SetContactListener(ContactListener.get());
}

void GameScene::initElementPhysics(GameElement* element) {
    if (!element || !PhysicsWorld) return;
    if (bodiesLocked("creating a body")) return;
    b2BodyDef def; // Box2D's defaults but for these
    def.type = element->getGEFixed() ? b2_staticBody : b2_dynamicBody;
    const eng::Vec2 p = element->getPosition();
    def.position.Set(bounded(p.x / kPixelsPerMeter, kMaxBodyCoordinate),
                     bounded(p.y / kPixelsPerMeter, kMaxBodyCoordinate));
    def.userData.pointer = reinterpret_cast<uintptr_t>(element);
    b2Body* body = PhysicsWorld->CreateBody(&def);
    element->setPhysicsBody(body);

    const std::string name = element->getGEPlistName();
    GB2ShapeCache* shapes = GB2ShapeCache::sharedGB2ShapeCache();
    // Shape files never change while the game runs: one read serves every element of a kind.
    // The element's own file gives its body, whatever other files say under the same name.
    const std::string file = eng::FileUtils::instance().fullPath(shapeFilePath(name));
    if (!shapes->hasFile(file)) shapes->addShapesWithFile(file);
    shapes->addFixturesToBody(body, name, file);
    // The contact listener reads the element's state record straight from a fixture.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        f->GetUserData().pointer = fixtureUserDataFor(element->state());
    element->setAnchorPoint(shapes->anchorPointForShape(name, file));

    // An accessory placed outside its limits starts at the nearer limit (MinAngle is the upper
    // radian limit, MaxAngle the lower one); one placed at 0 keeps 0.
    float a = bounded(element->getGEInitAngle(), 1.0e4f);
    const struct_throw t = element->getGEThrowDatas();
    if (a != 0.f && t.MinAngle != kUnset && t.MaxAngle != kUnset) {
        if (a > t.MinAngle)
            a = t.MinAngle;
        else if (a < t.MaxAngle)
            a = t.MaxAngle;
    }
    element->setGEInitAngle(a);
    body->SetTransform(body->GetPosition(), a);
    element->setInititalTexture();
    if (!element->getGEVisible()) makeVisible(element, false);
}

void GameScene::createNewProjectile() {
    if (ProjectileReady || ShotsUsed == ProjectileCount || PlayerIndex == -1) return;
    if (bodiesLocked("placing an apple")) return;
    if (!initNewElementWithXML("elem_pomme.xml")) {
        // No apple can be made: the level has none left, and ends once the thrown ones are done.
        ProjectileCount = ShotsUsed;
        updateProjectileCountLabel();
        return;
    }
    ProjectileIndex = static_cast<int>(Elements.size()) - 1;
    GameElement* apple = Elements[ProjectileIndex];
    GameElement* owl = Elements[PlayerIndex];

    const float ox = owl->getGEInitPosX(), oy = owl->getGEInitPosY();
    const eng::Vec2 rest =
        ProjectileRight ? eng::Vec2(ox + 20.f, oy - 30.f) : eng::Vec2(ox - 50.f, oy - 30.f);
    apple->setPosition(rest);
    apple->setGEInitPosX(rest.x);
    apple->setGEInitPosY(rest.y);
    initElementPhysics(apple);

    apple->setGECollisionWithPlayer(false);
    ElementLayer->reorderChild(apple, 10);
    createParticlesOnProjectile(apple);

    ProjectileReady = true;
    if (OffScreenMarker) OffScreenMarker->setPosition(kOffScreen);
    runElementSparkAnim(apple, apple);
}

void GameScene::leaveOut(int index) {
    GameElement* e = Elements[index];
    NuisanceIndexes.erase(std::remove(NuisanceIndexes.begin(), NuisanceIndexes.end(), index),
                          NuisanceIndexes.end());
    e->setGEIsActivated(false);
    e->setGEIsDestroyed(true);
    e->setVisible(false);
    e->setGEVisible(false);
    if (b2Body* body = e->getBody()) {
        sim::makeInert(body);
        sim::park(body);
    }
}

void GameScene::makeVisible(GameElement* element, bool visible) {
    if (!element || bodiesLocked("showing or hiding an element")) return;
    element->setGEVisible(visible);
    if (b2Body* body = element->getBody()) body->SetEnabled(visible);
    element->setVisible(visible);
}

void GameScene::stepPhysics(float dt) {
    if (!PhysicsWorld || bodiesLocked("stepping the world")) return;
    PhysicsWorld->Step(dt, 8, 3);
    if (ContactListener) ContactListener->settleSolvedContacts();
    // The elements' nodes lie apart in memory: the node of a body a few places on is asked for
    // while this one is copied.
    constexpr int kAhead = 4;
    b2Body* ahead = PhysicsWorld->GetBodyList();
    for (int k = 0; k < kAhead && ahead; ++k)
        ahead = ahead->GetNext();
    for (b2Body* b = PhysicsWorld->GetBodyList(); b; b = b->GetNext()) {
        if (ahead) {
            if (auto* n = reinterpret_cast<const GameElement*>(ahead->GetUserData().pointer))
                n->prefetchTransform();
            ahead = ahead->GetNext();
        }
        auto* e = reinterpret_cast<GameElement*>(b->GetUserData().pointer);
        if (!e) continue;
        e->setPosition(eng::Vec2(b->GetPosition().x * kPixelsPerMeter, b->GetPosition().y * kPixelsPerMeter));
        e->setRotation(-(b->GetAngle() * kRadToDeg));
    }
}

void GameScene::applyImpulse(GameElement* element, const b2Vec2& impulse) {
    b2Body* body = element ? element->getBody() : nullptr;
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ApplyLinearImpulse(impulse, body->GetWorldCenter(), true);
}

} // namespace noctelle
