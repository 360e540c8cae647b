// Reading UTF-8 one sequence at a time, for the writers that must pass any bytes on safely: JSON
// text and the strings handed to the Java VM.
#pragma once

#include <cstddef>
#include <string>

namespace eng {

// Length (1 to 4) of the valid UTF-8 sequence that starts at s[i], with its code point in `cp`;
// 0 when the bytes there are not one (a stray or cut sequence, an overlong form, a surrogate,
// anything past U+10FFFF), `cp` then left unspecified.
size_t utf8Sequence(const std::string& s, size_t i, unsigned int& cp);

} // namespace eng
