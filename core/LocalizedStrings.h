// Reader of the game's "localizable.strings" text files: one "key" = "text"; pair a line, with
// comments, "_RC_" line breaks and an "endOfFile" stop line. Used by Singleton's text table.
#pragma once
#include <cstddef>
#include <map>
#include <string>

namespace noctelle {

// Adds every pair of the file's bytes to the table; a key already there keeps its text.
// Any bytes are accepted (no terminating zero or final line feed needed).
void readLocalizableStrings(const unsigned char* data, size_t size,
                            std::map<std::string, std::string>& table);

} // namespace noctelle
