// Localized texts with numbers in them ("%i/%i", "Level %i unlocked"): translators write the
// formats, so they are filled safely instead of being handed to printf. Used by every screen.
#pragma once
#include <string>
#include <vector>

namespace noctelle {

// Each integer conversion (d i o u x X with flags, width and precision of at most two digits)
// takes the next number, "%%" is a percent sign, and anything else (or a conversion with no
// number left) is kept as written.
std::string formatInts(const std::string& format, const std::vector<int>& values);

} // namespace noctelle
