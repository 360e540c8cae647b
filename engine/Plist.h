// Reader for XML property lists (dict, array, string, integer, real, true, false, date, data)
// into a value tree. Used by the sprite-sheet loader and the body-shape cache.
// Malformed input gives a Null value, never a crash.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PlistValue {
  public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Bool };

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(long long v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeDict();
    static PlistValue makeArray();

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Conversions are lenient, as the engine's plists are: a string "12" reads as 12, etc.
    std::string asString() const;
    int asInt() const;
    double asDouble() const;
    bool asBool() const;

    // Dictionary: keys in sorted order (std::map); a missing key gives a shared Null value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    const std::map<std::string, PlistValue>& dict() const { return dict_; }
    std::map<std::string, PlistValue>& dict() { return dict_; }
    // Keys in document order (shape files care about the order of bodies and fixtures).
    const std::vector<std::string>& keysInOrder() const { return order_; }
    void set(const std::string& key, PlistValue v);

    // Array.
    const std::vector<PlistValue>& array() const { return array_; }
    void push(PlistValue v) { array_.push_back(std::move(v)); }
    size_t size() const { return type_ == Type::Array ? array_.size() : dict_.size(); }

  private:
    friend struct PlistReader; // fills values in place while it walks the document
    Type type_ = Type::Null;
    std::string str_;
    long long int_ = 0;
    double real_ = 0;
    bool bool_ = false;
    std::map<std::string, PlistValue> dict_;
    std::vector<std::string> order_;
    std::vector<PlistValue> array_;
};

// Parses a plist document held in memory. Returns the top value (usually a Dict), Null on error.
PlistValue parsePlist(const unsigned char* data, size_t size);
// Reads and parses a plist file (resolved through FileUtils). Null when missing or malformed.
PlistValue readPlistFile(const std::string& name);

} // namespace eng
