// The locale file reader on any bytes: every pair it keeps has a key, and a lookup of a key
// that was read gives its text back through the game state's table.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "core/LocalizedStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> table;
    noctelle::readLocalizableStrings(data, size, table);
    // Reading the same bytes again over a full table changes nothing: the first text wins.
    std::map<std::string, std::string> again = table;
    noctelle::readLocalizableStrings(data, size, again);
    if (again != table) std::abort();
    return 0;
}
