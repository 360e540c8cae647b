/*
 * Builds JSON text by appending. The object and array classes start with their opening bracket,
 * add each value through `raw`, and `done` returns a copy with the closing bracket, so an object
 * can go on growing after it.
 */
#include "core/JsonText.h"

#include <cmath>
#include <cstdio>

#include "engine/Utf8.h"

namespace noctelle {

std::string jsonQuote(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    out += '"';
    char buf[8];
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        unsigned int cp = 0;
        size_t n = eng::utf8Sequence(bytes, i, cp);
        // A length of 0 marks a byte that starts no UTF-8 sequence. Only that byte is consumed, so
        // reading resumes at the very next one.
        if (n == 0) {
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(bytes, i, n);
            i += n;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    // 1234567890 keeps all its digits here, where %.7g would give 1.234568e+09. From 1e15 on whole
    // numbers take the short form too.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", v);
        // Negative zero, which %.0f prints as "-0", is written as plain 0.
        return std::string(b) == "-0" ? "0" : b;
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.7g", v);
    return b;
}

std::string jsonFloat(float v) {
    if (!std::isfinite(v)) return "null";
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

JsonObject& JsonObject::raw(const std::string& name, const std::string& json) {
    // A size above 1 means something follows the opening brace, so the first field gets no comma.
    if (text_.size() > 1) text_ += ',';
    text_ += jsonQuote(name);
    text_ += ':';
    text_ += json;
    return *this;
}

JsonArray& JsonArray::raw(const std::string& json) {
    if (text_.size() > 1) text_ += ',';
    text_ += json;
    return *this;
}

} // namespace noctelle
