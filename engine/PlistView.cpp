#include "engine/PlistView.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

// The same limit as the tree reader: a deeper document is refused as a whole.
constexpr int kMaxDepth = 64;

PlistValue::Type kindOf(const pugi::xml_node& n) {
    if (!n || n.type() != pugi::node_element) return PlistValue::Type::Null;
    const char* s = n.name();
    switch (s[0]) {
    case 'd':
        if (std::strcmp(s, "dict") == 0) return PlistValue::Type::Dict;
        if (std::strcmp(s, "date") == 0 || std::strcmp(s, "data") == 0) return PlistValue::Type::String;
        break;
    case 'a':
        if (std::strcmp(s, "array") == 0) return PlistValue::Type::Array;
        break;
    case 's':
        if (std::strcmp(s, "string") == 0) return PlistValue::Type::String;
        break;
    case 'i':
        if (std::strcmp(s, "integer") == 0) return PlistValue::Type::Integer;
        break;
    case 'r':
        if (std::strcmp(s, "real") == 0) return PlistValue::Type::Real;
        break;
    case 't':
        if (std::strcmp(s, "true") == 0) return PlistValue::Type::Bool;
        break;
    case 'f':
        if (std::strcmp(s, "false") == 0) return PlistValue::Type::Bool;
        break;
    default:
        break;
    }
    return PlistValue::Type::Null;
}

// Deepest element nesting below `top` (top = 1), stopping once past the limit.
bool withinDepth(const pugi::xml_node& top) {
    std::vector<std::pair<pugi::xml_node, int>> todo{{top, 1}};
    while (!todo.empty()) {
        auto [n, d] = todo.back();
        todo.pop_back();
        if (d > kMaxDepth) return false;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) todo.emplace_back(c, d + 1);
    }
    return true;
}

// Walks a dict's (key, value element) pairs as the tree reader does: a key names the next value
// element, a value without a key is left out. The callback tells values of unknown types
// (left out too) with kindOf, only for the keys it cares about.
template <class Fn> void walkPairs(const pugi::xml_node& dict, Fn fn) {
    const char* key = nullptr;
    for (pugi::xml_node c = dict.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        const char* name = c.name();
        if (name[0] == 'k' && std::strcmp(name, "key") == 0) {
            key = c.text().get();
            continue;
        }
        if (key) fn(key, c);
        key = nullptr;
    }
}

} // namespace

bool PlistView::Document::load(const unsigned char* data, size_t size) {
    if (!data) return load(std::vector<unsigned char>());
    return load(std::vector<unsigned char>(data, data + size));
}

bool PlistView::Document::load(std::vector<unsigned char>&& bytes) {
    top_ = pugi::xml_node();
    doc_.reset();
    bytes_ = std::move(bytes);
    if (bytes_.empty()) return false;
    if (!doc_.load_buffer_inplace(bytes_.data(), bytes_.size(), pugi::parse_default, pugi::encoding_auto))
        return false;
    pugi::xml_node top = doc_.document_element();
    if (top && std::strcmp(top.name(), "plist") == 0)
        top = top.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!top || !withinDepth(top)) return false;
    top_ = top;
    return true;
}

PlistView PlistView::Document::root() const {
    return PlistView(top_);
}

PlistView::PlistView(const pugi::xml_node& n) : node_(n), kind_(kindOf(n)) {}

const std::vector<std::pair<const char*, pugi::xml_node>>& PlistView::entries() const {
    if (!walked_) {
        walked_ = true;
        entries_.reserve(8); // a sheet's frame has five or six
        if (isDict())
            walkPairs(node_, [this](const char* k, const pugi::xml_node& v) {
                if (kindOf(v) != PlistValue::Type::Null) entries_.emplace_back(k, v);
            });
    }
    return entries_;
}

PlistView PlistView::operator[](const char* key) const {
    const auto& e = entries();
    // The last value given for the key wins.
    for (auto it = e.rbegin(); it != e.rend(); ++it)
        if (std::strcmp(key, it->first) == 0) return PlistView(it->second);
    return PlistView();
}

void PlistView::forEach(const std::function<void(const std::string&, const PlistView&)>& fn) const {
    const auto& e = entries();
    // First place of each key, last value. Repeated keys are rare: look for one among the keys
    // in sorted order first, and only then keep the first places in a table.
    std::vector<const char*> sorted;
    sorted.reserve(e.size());
    for (const auto& kv : e)
        sorted.push_back(kv.first);
    std::sort(sorted.begin(), sorted.end(),
              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    bool repeated = std::adjacent_find(sorted.begin(), sorted.end(), [](const char* a, const char* b) {
                        return std::strcmp(a, b) == 0;
                    }) != sorted.end();
    std::vector<std::pair<const char*, pugi::xml_node>> merged;
    if (repeated) {
        std::unordered_map<std::string, size_t> at;
        for (const auto& kv : e) {
            auto it = at.try_emplace(kv.first, merged.size());
            if (it.second)
                merged.push_back(kv);
            else
                merged[it.first->second].second = kv.second;
        }
    }
    const auto& unique = repeated ? merged : e;
    std::string key;
    for (const auto& [k, v] : unique) {
        key.assign(k);
        fn(key, PlistView(v));
    }
}

void PlistView::forEachItem(const std::function<void(const PlistView&)>& fn) const {
    if (!isArray()) return;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
        if (kindOf(c) != PlistValue::Type::Null) fn(PlistView(c));
}

size_t PlistView::size() const {
    size_t n = 0;
    if (isDict()) {
        std::unordered_map<std::string, bool> seen;
        for (const auto& kv : entries())
            n += seen.emplace(kv.first, true).second;
    } else if (isArray()) {
        for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
            if (kindOf(c) != PlistValue::Type::Null) ++n;
    }
    return n;
}

const char* PlistView::text() const {
    return kind_ == PlistValue::Type::String ? node_.text().get() : nullptr;
}

std::string PlistView::asString() const {
    if (kind_ == PlistValue::Type::String) return node_.text().get();
    return value().asString();
}

bool PlistView::asBool() const {
    if (kind_ == PlistValue::Type::Bool) return node_.name()[0] == 't';
    return value().asBool();
}

PlistValue PlistView::value() const {
    return isNull() ? PlistValue() : plistValueOf(node_);
}

} // namespace eng
