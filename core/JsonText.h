// The one JSON writer of the game: quoted strings that are valid JSON whatever their bytes
// (bytes that are not UTF-8 are written as the Latin-1 character of the same value), numbers,
// and objects and arrays built field by field. Used by the headless driver's answers, the
// screens' state views, the desktop analytics log and the level lab.
#pragma once
#include <string>

namespace noctelle {

std::string jsonQuote(const std::string& bytes);
// A number: integers without a decimal point, others with up to 7 significant digits; NaN and
// infinities (which JSON has not) as null.
std::string jsonNumber(double v);
// A float with the 9 significant digits that read back as the same float; null when not finite.
std::string jsonFloat(float v);

// One object, its fields in the order they are added; `done` gives the text. Names are quoted
// like any string; `raw` takes a value that is JSON already (an object or array built with these
// classes).
class JsonObject {
  public:
    JsonObject& num(const std::string& name, long long v) { return raw(name, std::to_string(v)); }
    JsonObject& number(const std::string& name, double v) { return raw(name, jsonNumber(v)); }
    JsonObject& real(const std::string& name, float v) { return raw(name, jsonFloat(v)); }
    JsonObject& flag(const std::string& name, bool v) { return raw(name, v ? "true" : "false"); }
    JsonObject& str(const std::string& name, const std::string& v) { return raw(name, jsonQuote(v)); }
    JsonObject& raw(const std::string& name, const std::string& json);
    std::string done() const { return text_ + "}"; }

  private:
    std::string text_ = "{";
};

// One array, the same way.
class JsonArray {
  public:
    JsonArray& num(long long v) { return raw(std::to_string(v)); }
    JsonArray& real(float v) { return raw(jsonFloat(v)); }
    JsonArray& str(const std::string& v) { return raw(jsonQuote(v)); }
    JsonArray& raw(const std::string& json);
    std::string done() const { return text_ + "]"; }

  private:
    std::string text_ = "[";
};

} // namespace noctelle
