/*
 * Turns XML property lists into PlistValue trees and reads values back out leniently. parsePlist
 * has pugixml parse the bytes, steps inside the plist element and hands the top element to
 * PlistReader, which recurses and fills each value where it will finally live. A false result from
 * the reader travels up through every level and discards the whole tree, while a value left Null
 * only means an element of unknown type, which its parent drops. The as... conversions share the
 * number helpers below, so odd or missing text ends as 0, false or an empty string.
 */
#include "engine/Plist.h"

#include "engine/FileUtils.h"
#include "engine/PlistView.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

namespace eng {

namespace {

// Deeper documents are refused: no sprite sheet or shape file comes near it, and it keeps the
// reader's recursion bounded whatever the input.
constexpr int kMaxDepth = 64;

// One constant for the whole program, so that a lookup can return a reference even when nothing is
// found and lookups can be chained through missing keys.
const PlistValue& nullValue() {
    static const PlistValue v;
    return v;
}

// The result points into the caller's text, which must outlive it. Text that is all blanks gives
// an empty view.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Leading number of the text, 0 when there is none (atoi-like, locale independent).
long long leadingInteger(std::string_view text) {
    std::string_view t = trim(text);
    // from_chars accepts a minus sign but not a plus, so "+12" is read from index 1.
    size_t i = (!t.empty() && t[0] == '+') ? 1 : 0;
    long long v = 0;
    auto res = std::from_chars(t.data() + i, t.data() + t.size(), v);
    // from_chars leaves v untouched on overflow, so the limit is picked from the sign instead.
    if (res.ec == std::errc::result_out_of_range) {
        return (i < t.size() && t[i] == '-') ? INT64_MIN : INT64_MAX;
    }
    return res.ec == std::errc() ? v : 0;
}

// Text after the number is ignored, so "12.7px" gives 12.7. Unlike leadingInteger, a number out of
// range gives 0 here, not a limit.
double leadingReal(std::string_view text) {
    std::string_view t = trim(text);
    size_t i = (!t.empty() && t[0] == '+') ? 1 : 0;
    double v = 0;
    auto res = std::from_chars(t.data() + i, t.data() + t.size(), v);
    return res.ec == std::errc() ? v : 0.0;
}

// Tries 1 to 17 significant digits and stops at the first that reads back equal: 0.1 is done at
// one digit. Seventeen are enough for any finite double, so the last return serves NaN, which
// equals nothing.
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
    case Type::String:
        return str_;
    case Type::Integer:
        return std::to_string(int_);
    case Type::Real:
        return formatReal(real_);
    case Type::Bool:
        return bool_ ? "true" : "false";
    default:
        return std::string();
    }
}

int PlistValue::asInt() const {
    long long v = 0;
    switch (type_) {
    case Type::String: {
        // "12.7" reads 12, like atoi; a real-looking text still gives its integer part.
        double d = leadingReal(str_);
        // Going through the real first lets "1e3" read as 1000. "3000000000" is above the int
        // range, so it is read as an integer and then cut to INT32_MAX below. NaN fails both
        // comparisons and ends as 0.
        v = (d >= -2147483648.0 && d <= 2147483647.0) ? static_cast<long long>(d) : leadingInteger(str_);
        break;
    }
    case Type::Integer:
        v = int_;
        break;
    case Type::Real:
        // Only NaN differs from itself. It and values beyond the int range must be dealt with
        // before the cast, which is undefined for them.
        if (real_ != real_) return 0;
        if (real_ >= 2147483647.0) return INT32_MAX;
        if (real_ <= -2147483648.0) return INT32_MIN;
        return static_cast<int>(real_);
    case Type::Bool:
        return bool_ ? 1 : 0;
    default:
        return 0;
    }
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

double PlistValue::asDouble() const {
    switch (type_) {
    case Type::String:
        return leadingReal(str_);
    case Type::Integer:
        return static_cast<double>(int_);
    case Type::Real:
        return real_;
    case Type::Bool:
        return bool_ ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

bool PlistValue::asBool() const {
    switch (type_) {
    case Type::String: {
        std::string t(trim(str_));
        // These spellings are matched exactly; other text counts as a number, so "1" is true but
        // "True" is false.
        if (t == "true" || t == "YES" || t == "yes") return true;
        return leadingReal(t) != 0.0;
    }
    case Type::Integer:
        return int_ != 0;
    case Type::Real:
        return real_ != 0.0;
    case Type::Bool:
        return bool_;
    default:
        return false;
    }
}

// Never adds an entry. The reference to a found value lasts only as long as that entry does.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (type_ != Type::Dict) return nullValue();
    auto it = dict_.find(key);
    return it == dict_.end() ? nullValue() : it->second;
}

bool PlistValue::has(const std::string& key) const {
    return type_ == Type::Dict && dict_.count(key) > 0;
}

void PlistValue::set(const std::string& key, PlistValue v) {
    // A default-constructed value becomes a dict on its first set; a value of any other type
    // ignores the call.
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

// Builds the value tree straight into its final place: sheets and shape files hold hundreds of
// small values, and every temporary copy of one showed in the time a level takes to load.
struct PlistReader {
    // `out` must arrive Null: a true result with `out` still Null is how the caller recognises an
    // unknown element. False means the nesting is too deep. The top element has depth 1, so 64
    // levels pass and the 65th is refused.
    static bool convert(const pugi::xml_node& node, int depth, PlistValue& out) {
        if (depth > kMaxDepth) return false;
        const char* n = node.name();
        switch (n[0]) {
        case 'd':
            if (std::strcmp(n, "dict") == 0) return convertDict(node, depth, out);
            if (std::strcmp(n, "date") == 0 || std::strcmp(n, "data") == 0) return text(node, out);
            break;
        case 'a':
            if (std::strcmp(n, "array") == 0) {
                out.type_ = PlistValue::Type::Array;
                for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                    if (c.type() != pugi::node_element) continue;
                    // The slot is added first and filled in place, then taken away again if the
                    // element was of unknown type. The recursion only grows the child's own
                    // containers, so the reference to it stays valid.
                    out.array_.emplace_back();
                    if (!convert(c, depth + 1, out.array_.back())) return false;
                    if (out.array_.back().isNull()) out.array_.pop_back();
                }
                return true;
            }
            break;
        case 's':
            if (std::strcmp(n, "string") == 0) return text(node, out);
            break;
        case 'i':
            if (std::strcmp(n, "integer") == 0) {
                out.type_ = PlistValue::Type::Integer;
                // An empty element has empty text, which reads as 0.
                out.int_ = leadingInteger(node.text().get());
                return true;
            }
            break;
        case 'r':
            if (std::strcmp(n, "real") == 0) {
                out.type_ = PlistValue::Type::Real;
                out.real_ = leadingReal(node.text().get());
                return true;
            }
            break;
        case 't':
        case 'f':
            if (std::strcmp(n, "true") == 0 || std::strcmp(n, "false") == 0) {
                out.type_ = PlistValue::Type::Bool;
                out.bool_ = n[0] == 't';
                return true;
            }
            break;
        default:
            break;
        }
        // Unknown element: left out, like a value of a type we do not use.
        return true;
    }

    static bool text(const pugi::xml_node& node, PlistValue& out) {
        out.type_ = PlistValue::Type::String;
        // Copied, because the tree outlives the XML document. The content of date and data
        // elements is kept as written, without decoding.
        out.str_ = node.text().get();
        return true;
    }

    static bool convertDict(const pugi::xml_node& node, int depth, PlistValue& out) {
        out.type_ = PlistValue::Type::Dict;
        const char* key = nullptr;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (std::strcmp(c.name(), "key") == 0) {
                // Points into the document, which does not change during the walk. Of two keys in
                // a row, the later one names the value.
                key = c.text().get();
                continue;
            }
            if (!key) {
                // A value without a key before it has no name to live under: skipped, but read
                // all the same so that a broken document is refused wherever it breaks.
                PlistValue ignored;
                if (!convert(c, depth + 1, ignored)) return false;
                continue;
            }
            // Map entries keep their address as others are added, so the child can be built
            // directly inside its slot.
            auto slot = out.dict_.try_emplace(key);
            if (slot.second) {
                if (!convert(c, depth + 1, slot.first->second)) return false;
                // The key joins order_ only once its value is known to be kept, so that order_ and
                // dict_ hold the same keys.
                if (slot.first->second.isNull())
                    out.dict_.erase(slot.first);
                else
                    out.order_.push_back(slot.first->first);
            } else {
                // A repeated key keeps its first place and takes the last value.
                PlistValue v;
                // Read into a fresh value, since convert appends to what it is given and would mix
                // the old entries with the new. A repeat of unknown type leaves the earlier value
                // standing.
                if (!convert(c, depth + 1, v)) return false;
                if (!v.isNull()) slot.first->second = std::move(v);
            }
            // A key names one value only; a second value after it counts as having no key.
            key = nullptr;
        }
        return true;
    }
};

PlistValue parsePlist(const unsigned char* data, size_t size) {
    if (!data || size == 0) return PlistValue();
    pugi::xml_document doc;
    // load_buffer works on its own copy, so the caller's bytes stay unchanged.
    pugi::xml_parse_result res = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!res) return PlistValue();
    pugi::xml_node top = doc.document_element();
    if (!top) return PlistValue();
    if (std::strcmp(top.name(), "plist") == 0) {
        // Only the first element inside plist is read; an empty plist gives Null.
        top = top.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (!top) return PlistValue();
    }
    PlistValue out;
    // A refused document may have left `out` half filled, so a new Null is returned in its place.
    if (!PlistReader::convert(top, 1, out)) return PlistValue();
    return out;
}

// Depth is counted from this element, not from the top of its document. A null node gives Null.
PlistValue plistValueOf(const pugi::xml_node& element) {
    PlistValue out;
    if (!element || !PlistReader::convert(element, 1, out)) return PlistValue();
    return out;
}

PlistValue readPlistFile(const std::string& name) {
    bool ok = false;
    std::vector<unsigned char> data = FileUtils::instance().readAll(name, &ok);
    // Tells a failed read apart from an empty file, though both end as Null.
    if (!ok) return PlistValue();
    return parsePlist(data.data(), data.size());
}

} // namespace eng
