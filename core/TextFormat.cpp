/*
 * Fills a format in one pass from left to right, checking each conversion before snprintf sees
 * that piece alone.
 */
#include "core/TextFormat.h"

#include <cctype>
#include <cstdio>

namespace noctelle {

std::string formatInts(const std::string& format, const std::vector<int>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0").find(format[j]) != std::string::npos)
            ++j;
        size_t digits = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            ++j, ++digits;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                ++j, ++digits;
        }
        // Width and precision digits are counted together: "%10d" passes, "%10.5d" has three and
        // is kept as written. Two digits limit the output to about 99 characters, which fits buf.
        if (j < format.size() && std::string("diouxX").find(format[j]) != std::string::npos && digits <= 2 &&
            next < values.size()) {
            char buf[128];
            std::snprintf(buf, sizeof buf, format.substr(i, j - i + 1).c_str(), values[next++]);
            out += buf;
            i = j;
        } else {
            // Only the percent sign is copied and i stays put, so the loop copies the rest as
            // plain text: "%s" stays "%s".
            out += '%';
        }
    }
    return out;
}

} // namespace noctelle
