/*
 * Turns content XML into a pugixml document and pulls text and numbers out of it. Bytes from a
 * file or from memory go through one parse path, which leaves the document empty on failure. The
 * XPath and node helpers then yield strings, and the number readers work on those strings alone.
 * Missing or malformed input comes back as an empty node, an empty string or zero, so a caller
 * that must tell "absent" from "0" has to check the text first.
 */
#include "content/XmlDoc.h"

#include "engine/FileUtils.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

namespace noctelle {

bool parseXmlBuffer(pugi::xml_document& doc, const unsigned char* data, size_t size) {
    doc.reset();
    if (!data || size == 0) return false;
    std::string copy;
    copy.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\r') {
            copy.push_back('\n');
            // Skips the LF of a CR LF pair, so the pair gives one line end and not two.
            if (i + 1 < size && data[i + 1] == '\n') ++i;
        } else {
            copy.push_back(c);
        }
    }
    // load_buffer keeps its own copy of the text, so the local string may go when this returns.
    pugi::xml_parse_result r =
        doc.load_buffer(copy.data(), copy.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r) {
        // pugixml keeps the part it parsed before an error; the reset drops that partial tree.
        doc.reset();
        return false;
    }
    return true;
}

bool parseXmlFile(pugi::xml_document& doc, const std::string& name) {
    bool ok = false;
    std::vector<unsigned char> bytes = eng::FileUtils::instance().readAll(name, &ok);
    if (!ok) {
        doc.reset();
        return false;
    }
    return parseXmlBuffer(doc, bytes.data(), bytes.size());
}

pugi::xml_node xpathFirst(const pugi::xml_document& doc, const char* xpath) {
    pugi::xml_node root = doc.document_element();
    if (!root) return {};
    try {
        pugi::xpath_node n = root.select_node(xpath);
        // Empty too when the expression selects an attribute, as only an element or other node is
        // returned.
        return n.node();
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

std::string xpathString(const pugi::xml_document& doc, const char* xpath) {
    pugi::xml_node root = doc.document_element();
    if (!root) return {};
    try {
        pugi::xpath_query q(xpath);
        if (!q) return {};
        if (q.return_type() == pugi::xpath_type_node_set) {
            pugi::xpath_node_set set = q.evaluate_node_set(root);
            if (set.empty()) return {};
            // First in document order, whatever order the set is held in.
            pugi::xpath_node first = set.first();
            if (first.attribute()) return first.attribute().value();
            // A text node has a value of its own; an element has none, so its first text child is
            // used.
            return first.node().value()[0] ? first.node().value() : first.node().child_value();
        }
        return q.evaluate_string(root);
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

std::string nodeText(const pugi::xml_node& node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return c.value();
    }
    return {};
}

// Tells an empty CDATA section from no text at all, where nodeText gives "" for both.
bool hasText(const pugi::xml_node& node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return true;
    }
    return false;
}

int readInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    long long v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        v = v * 10 + (text[i++] - '0');
        // Stopping here keeps v far from overflow on long input. "-9999999999" leaves the loop
        // with v at 2147483648, which negates to exactly INT_MIN; without the sign it is cut to
        // INT_MAX below.
        if (v > INT_MAX) {
            v = (long long)INT_MAX + 1;
            break;
        }
    }
    if (neg) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double readDecimal(const std::string& text) {
    // strtod depends on the process locale; the files are always written with a point.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Take the longest prefix that looks like a C decimal number.
    size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers but "-." is not.
    size_t digits = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
        ++j;
        ++digits;
    }
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            ++j;
            ++digits;
        }
    }
    if (digits == 0) return 0.0;
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        // An exponent counts only if it has a digit: "2e+" reads as 2, "2e+3" as 2000.
        if (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
            while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])))
                ++k;
            j = k;
        }
    }
    // from_chars reads the "C" way whatever the process locale, without a stream per number
    // (levels and element files hold hundreds of them); beyond a double's range gives 0.
    const char* first = text.data() + i;
    // from_chars refuses a leading plus. At least one digit was found, so there is a character to
    // look at.
    if (*first == '+') ++first;
    double v = 0.0;
    auto res = std::from_chars(first, text.data() + j, v);
    if (res.ec != std::errc() || res.ptr != text.data() + j) return 0.0;
    return v;
}

std::string replaceCommas(std::string text) {
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}

std::string replaceString(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out = text;
    size_t pos = 0;
    while ((pos = out.find(from, pos)) != std::string::npos) {
        out.replace(pos, from.size(), to);
        pos += to.size();
    }
    return out;
}

// Grouping commas are not understood: "1,5" gives 1.5, but "1,234.5" becomes "1.234.5" and reads
// as 1.234.
double readDecimalComma(const std::string& text) {
    return readDecimal(replaceCommas(text));
}

float toFloat(double v) {
    // NaN fails both comparisons below, so it needs its own test.
    if (std::isnan(v)) return 0.f;
    // Converting a double outside float's range is undefined in C++, so the limits come before the
    // cast. Text "1e39" ends as FLT_MAX, while "1e400" is already 0 from readDecimal.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

float readFloat(const std::string& text) {
    return toFloat(readDecimal(text));
}

float readFloatComma(const std::string& text) {
    return toFloat(readDecimalComma(text));
}

} // namespace noctelle
