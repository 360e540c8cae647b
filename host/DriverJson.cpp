/*
 * Turns the engine's current state into JSON text: a short state summary, the node tree and the
 * stored settings. Each call reads the director, the hooks or the settings store afresh and keeps
 * nothing between calls. The tree is built depth first, each child's finished text being embedded
 * raw in its parent's object.
 */
#include "host/DriverJson.h"

#include <cstdio>

#include "core/JsonText.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"

namespace noctelle {

namespace {
// Deeper trees are cut (with "children":"…") so a runaway tree cannot exhaust the stack.
constexpr int kMaxDepth = 256;

std::string nodeTree(eng::Node* n, int depth) {
    JsonObject o;
    o.str("class", n->className())
        .num("tag", n->getTag())
        .number("x", n->getPositionX())
        .number("y", n->getPositionY())
        .flag("visible", n->isVisible())
        .num("opacity", int(n->getOpacity()));
    // Label is tested first, so a node that is both kinds reports its text and no image.
    if (auto* label = dynamic_cast<eng::Label*>(n)) {
        o.str("text", label->getString());
    } else if (auto* sprite = dynamic_cast<eng::Sprite*>(n)) {
        std::string image = sprite->imageName();
        if (!image.empty()) o.str("image", image);
    }
    const auto& children = n->getChildren();
    if (!children.empty()) {
        // The root has depth 0, so a node at depth 256 is still written, but its children become
        // the string "...".
        if (depth >= kMaxDepth) {
            o.str("children", "...");
        } else {
            JsonArray a;
            for (eng::Node* c : children)
                a.raw(nodeTree(c, depth + 1));
            o.raw("children", a.done());
        }
    }
    return o.done();
}

// An optional minus, then digits only: "-12" passes, while "", "-", "+5" and "1.5" do not.
bool isWholeNumber(const std::string& s) {
    size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool isPlainEngineClass(const std::string& c) {
    return c == "Layer" || c == "LayerColor" || c == "Menu";
}
} // namespace

std::string runningSceneClass() {
    eng::Scene* s = eng::Director::instance().runningScene();
    if (!s) return "";
    std::string own = s->className();
    if (own != "Scene") return own;
    // A bare Scene is named after its first direct child layer with a class of its own; deeper
    // layers are not searched.
    for (eng::Node* c : s->getChildren())
        if (dynamic_cast<eng::Layer*>(c) && !isPlainEngineClass(c->className())) return c->className();
    return own;
}

std::string stateJson() {
    eng::Director& d = eng::Director::instance();
    JsonObject o;
    o.num("frame", static_cast<long long>(d.frames())).number("time", d.elapsedTime());
    const std::string scene = runningSceneClass();
    o.raw("scene", scene.empty() ? std::string("null") : jsonQuote(scene));
    // Values go in unquoted, so each hook must supply text that is already JSON.
    for (const auto& p : eng::DriverHooks::instance().collectState())
        o.raw(p.first, p.second);
    return o.done();
}

std::string nodeJson(eng::Node* node) {
    if (!node) return "null";
    return nodeTree(node, 0);
}

std::string nodesJson() {
    return JsonObject().raw("scene", nodeJson(eng::Director::instance().runningScene())).done();
}

std::string settingsJson() {
    JsonObject o;
    for (const auto& e : eng::SettingsStore::instance().entries()) {
        switch (e.type) {
        case eng::SettingsStore::Type::Int:
            o.raw(e.key, isWholeNumber(e.text) ? e.text : jsonQuote(e.text));
            break;
        case eng::SettingsStore::Type::Bool:
            // Only the exact text "true" counts; "1" or an empty text gives false.
            o.flag(e.key, e.text == "true");
            break;
        case eng::SettingsStore::Type::String:
            o.str(e.key, e.text);
            break;
        }
    }
    return o.done();
}

} // namespace noctelle
