#include "core/LocalizedStrings.h"

#include "core/Singleton.h"

namespace noctelle {

namespace {

// Keeps what lies strictly between the first and the last double quote; a part without any
// quote stays as it is, spaces included. A part with a single quote keeps what follows it: that
// is what is left of a text cut short by a comment ("http://..." reads "http:").
std::string unquote(const std::string& part) {
    size_t first = part.find('"');
    if (first == std::string::npos) return part;
    size_t last = part.rfind('"');
    if (last == first) return part.substr(first + 1);
    return part.substr(first + 1, last - first - 1);
}

} // namespace

void readLocalizableStrings(const unsigned char* data, size_t size,
                            std::map<std::string, std::string>& table) {
    if (!data) return;
    const char* text = reinterpret_cast<const char*>(data);
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && text[end] != '\n')
            ++end;
        std::string line(text + pos, end - pos);
        pos = end + 1;

        if (line.find("endOfFile") != std::string::npos) break;
        size_t comment = line.find("//");
        if (comment != std::string::npos) line.resize(comment);
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        size_t valueEnd = line.find('=', eq + 1);
        std::string key = unquote(line.substr(0, eq));
        std::string value = unquote(
            line.substr(eq + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - eq - 1));
        Singleton::Replace(key, "_RC_", "\r\n");
        Singleton::Replace(value, "_RC_", "\r\n");
        table.emplace(std::move(key), std::move(value));
    }
}

} // namespace noctelle
