// JSON text of a game string: quoted and escaped so that any bytes give valid JSON (bytes that
// are not UTF-8 are written as the Latin-1 character of the same value). Used by the state
// dumps of the headless driver and the desktop analytics log.
#pragma once
#include <string>

namespace noctelle {

std::string jsonQuote(const std::string& bytes);

} // namespace noctelle
