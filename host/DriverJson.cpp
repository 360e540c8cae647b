#include "host/DriverJson.h"

#include <cmath>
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

void appendNode(std::string& out, eng::Node* n, int depth) {
    out += "{\"class\":" + jsonQuote(n->className());
    out += ",\"tag\":" + std::to_string(n->getTag());
    out += ",\"x\":" + jsonNumber(n->getPositionX());
    out += ",\"y\":" + jsonNumber(n->getPositionY());
    out += std::string(",\"visible\":") + (n->isVisible() ? "true" : "false");
    out += ",\"opacity\":" + std::to_string(int(n->getOpacity()));
    if (auto* label = dynamic_cast<eng::Label*>(n)) {
        out += ",\"text\":" + jsonQuote(label->getString());
    } else if (auto* sprite = dynamic_cast<eng::Sprite*>(n)) {
        std::string image = sprite->imageName();
        if (!image.empty()) out += ",\"image\":" + jsonQuote(image);
    }
    const auto& children = n->getChildren();
    if (!children.empty()) {
        if (depth >= kMaxDepth) {
            out += ",\"children\":\"...\"";
        } else {
            out += ",\"children\":[";
            bool first = true;
            for (eng::Node* c : children) {
                if (!first) out += ',';
                first = false;
                appendNode(out, c, depth + 1);
            }
            out += ']';
        }
    }
    out += '}';
}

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

std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", v);
        return std::string(b) == "-0" ? "0" : b;
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.7g", v);
    return b;
}

std::string runningSceneClass() {
    eng::Scene* s = eng::Director::instance().runningScene();
    if (!s) return "";
    std::string own = s->className();
    if (own != "Scene") return own;
    for (eng::Node* c : s->getChildren())
        if (dynamic_cast<eng::Layer*>(c) && !isPlainEngineClass(c->className())) return c->className();
    return own;
}

std::string stateJson() {
    eng::Director& d = eng::Director::instance();
    std::string out = "{\"frame\":" + std::to_string(d.frames());
    out += ",\"time\":" + jsonNumber(d.elapsedTime());
    std::string scene = runningSceneClass();
    out += ",\"scene\":" + (scene.empty() ? std::string("null") : jsonQuote(scene));
    for (const auto& p : eng::DriverHooks::instance().collectState())
        out += "," + jsonQuote(p.first) + ":" + p.second;
    out += '}';
    return out;
}

std::string nodeJson(eng::Node* node) {
    if (!node) return "null";
    std::string out;
    appendNode(out, node, 0);
    return out;
}

std::string nodesJson() {
    return "{\"scene\":" + nodeJson(eng::Director::instance().runningScene()) + "}";
}

std::string settingsJson() {
    std::string out = "{";
    bool first = true;
    for (const auto& e : eng::SettingsStore::instance().entries()) {
        if (!first) out += ',';
        first = false;
        out += jsonQuote(e.key) + ":";
        switch (e.type) {
        case eng::SettingsStore::Type::Int:
            out += isWholeNumber(e.text) ? e.text : jsonQuote(e.text);
            break;
        case eng::SettingsStore::Type::Bool:
            out += e.text == "true" ? "true" : "false";
            break;
        case eng::SettingsStore::Type::String:
            out += jsonQuote(e.text);
            break;
        }
    }
    out += '}';
    return out;
}

} // namespace noctelle
