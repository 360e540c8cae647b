#include "engine/Plist.h"

#include "engine/FileUtils.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

namespace eng {

namespace {

// Deeper documents are refused: no sprite sheet or shape file comes near it, and it keeps the
// reader's recursion bounded whatever the input.
constexpr int kMaxDepth = 64;

const PlistValue& nullValue() {
    static const PlistValue v;
    return v;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Leading number of the text, 0 when there is none (atoi-like, locale independent).
long long leadingInteger(const std::string& text) {
    std::string t = trim(text);
    size_t i = (!t.empty() && t[0] == '+') ? 1 : 0;
    long long v = 0;
    auto res = std::from_chars(t.data() + i, t.data() + t.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        return (i < t.size() && t[i] == '-') ? INT64_MIN : INT64_MAX;
    }
    return res.ec == std::errc() ? v : 0;
}

double leadingReal(const std::string& text) {
    std::string t = trim(text);
    size_t i = (!t.empty() && t[0] == '+') ? 1 : 0;
    double v = 0;
    auto res = std::from_chars(t.data() + i, t.data() + t.size(), v);
    return res.ec == std::errc() ? v : 0.0;
}

std::string formatReal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    // Shortest text that reads back the same value.
    for (int prec = 1; prec <= 17; ++prec) {
        char b2[64];
        std::snprintf(b2, sizeof b2, "%.*g", prec, v);
        if (std::strtod(b2, nullptr) == v) return b2;
    }
    return buf;
}

bool convert(const pugi::xml_node& node, int depth, PlistValue& out);

bool convertDict(const pugi::xml_node& node, int depth, PlistValue& out) {
    out = PlistValue::makeDict();
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (std::strcmp(c.name(), "key") == 0) {
            key = c.text().get();
            haveKey = true;
            continue;
        }
        PlistValue v;
        if (!convert(c, depth + 1, v)) return false;
        // A value without a key before it has no name to live under: skipped.
        if (haveKey && !v.isNull()) out.set(key, std::move(v));
        haveKey = false;
    }
    return true;
}

bool convert(const pugi::xml_node& node, int depth, PlistValue& out) {
    if (depth > kMaxDepth) return false;
    const char* n = node.name();
    if (std::strcmp(n, "dict") == 0) return convertDict(node, depth, out);
    if (std::strcmp(n, "array") == 0) {
        out = PlistValue::makeArray();
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            PlistValue v;
            if (!convert(c, depth + 1, v)) return false;
            if (!v.isNull()) out.push(std::move(v));
        }
        return true;
    }
    if (std::strcmp(n, "string") == 0 || std::strcmp(n, "date") == 0 || std::strcmp(n, "data") == 0) {
        out = PlistValue::makeString(node.text().get());
        return true;
    }
    if (std::strcmp(n, "integer") == 0) {
        out = PlistValue::makeInteger(leadingInteger(node.text().get()));
        return true;
    }
    if (std::strcmp(n, "real") == 0) {
        out = PlistValue::makeReal(leadingReal(node.text().get()));
        return true;
    }
    if (std::strcmp(n, "true") == 0) {
        out = PlistValue::makeBool(true);
        return true;
    }
    if (std::strcmp(n, "false") == 0) {
        out = PlistValue::makeBool(false);
        return true;
    }
    // Unknown element: left out, like a value of a type we do not use.
    out = PlistValue();
    return true;
}

} // namespace

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.str_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(long long i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.int_ = i;
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}
PlistValue PlistValue::makeDict() {
    PlistValue v;
    v.type_ = Type::Dict;
    return v;
}
PlistValue PlistValue::makeArray() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}

std::string PlistValue::asString() const {
    switch (type_) {
    case Type::String: return str_;
    case Type::Integer: return std::to_string(int_);
    case Type::Real: return formatReal(real_);
    case Type::Bool: return bool_ ? "true" : "false";
    default: return std::string();
    }
}

int PlistValue::asInt() const {
    long long v = 0;
    switch (type_) {
    case Type::String: {
        // "12.7" reads 12, like atoi; a real-looking text still gives its integer part.
        double d = leadingReal(str_);
        v = (d >= -2147483648.0 && d <= 2147483647.0) ? static_cast<long long>(d) : leadingInteger(str_);
        break;
    }
    case Type::Integer: v = int_; break;
    case Type::Real:
        if (real_ != real_) return 0;
        if (real_ >= 2147483647.0) return INT32_MAX;
        if (real_ <= -2147483648.0) return INT32_MIN;
        return static_cast<int>(real_);
    case Type::Bool: return bool_ ? 1 : 0;
    default: return 0;
    }
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

double PlistValue::asDouble() const {
    switch (type_) {
    case Type::String: return leadingReal(str_);
    case Type::Integer: return static_cast<double>(int_);
    case Type::Real: return real_;
    case Type::Bool: return bool_ ? 1.0 : 0.0;
    default: return 0.0;
    }
}

bool PlistValue::asBool() const {
    switch (type_) {
    case Type::String: {
        std::string t = trim(str_);
        if (t == "true" || t == "YES" || t == "yes") return true;
        return leadingReal(t) != 0.0;
    }
    case Type::Integer: return int_ != 0;
    case Type::Real: return real_ != 0.0;
    case Type::Bool: return bool_;
    default: return false;
    }
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (type_ != Type::Dict) return nullValue();
    auto it = dict_.find(key);
    return it == dict_.end() ? nullValue() : it->second;
}

bool PlistValue::has(const std::string& key) const {
    return type_ == Type::Dict && dict_.count(key) > 0;
}

void PlistValue::set(const std::string& key, PlistValue v) {
    if (type_ == Type::Null) type_ = Type::Dict;
    if (type_ != Type::Dict) return;
    auto it = dict_.find(key);
    if (it == dict_.end()) {
        order_.push_back(key);
        dict_.emplace(key, std::move(v));
    } else {
        // A repeated key keeps its first place and takes the last value.
        it->second = std::move(v);
    }
}

PlistValue parsePlist(const unsigned char* data, size_t size) {
    if (!data || size == 0) return PlistValue();
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!res) return PlistValue();
    pugi::xml_node top = doc.document_element();
    if (!top) return PlistValue();
    if (std::strcmp(top.name(), "plist") == 0) {
        top = top.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (!top) return PlistValue();
    }
    PlistValue out;
    if (!convert(top, 1, out)) return PlistValue();
    return out;
}

PlistValue readPlistFile(const std::string& name) {
    bool ok = false;
    std::vector<unsigned char> data = FileUtils::instance().readAll(name, &ok);
    if (!ok) return PlistValue();
    return parsePlist(data.data(), data.size());
}

} // namespace eng
