// A read-only view of a property list straight over its parsed XML: the same answers as the
// PlistValue tree (key order, repeated keys, lenient conversions) without building the tree.
// The sprite-frame cache reads sheets through it, since a level loads a score of them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/Plist.h"

namespace eng {

class PlistView {
  public:
    // Owns the parsed document the views look into.
    class Document {
      public:
        // False, and a null root, for bytes that are not XML or nest deeper than PlistValue allows.
        bool load(const unsigned char* data, size_t size);
        // The same, keeping the bytes (parsed where they lie).
        bool load(std::vector<unsigned char>&& bytes);
        // The top value (the element inside <plist>, or the document element itself).
        PlistView root() const;

      private:
        std::vector<unsigned char> bytes_; // parsed in place
        pugi::xml_document doc_;
        pugi::xml_node top_;
    };

    PlistView() = default;
    bool isNull() const { return kind_ == PlistValue::Type::Null; }
    bool isDict() const { return kind_ == PlistValue::Type::Dict; }
    bool isArray() const { return kind_ == PlistValue::Type::Array; }

    // The value under `key` (the last one given for it); null when missing or not a dict.
    PlistView operator[](const char* key) const;
    PlistView operator[](const std::string& key) const { return (*this)[key.c_str()]; }
    bool has(const char* key) const { return !(*this)[key].isNull(); }
    // Entries of a dict in PlistValue::keysInOrder order, each key once with its last value.
    void forEach(const std::function<void(const std::string& key, const PlistView& value)>& fn) const;
    // Items of an array in order (values of unknown types left out, as in the tree).
    void forEachItem(const std::function<void(const PlistView& item)>& fn) const;
    // Entries of a dict, items of an array.
    size_t size() const;

    // As PlistValue's conversions.
    std::string asString() const;
    // The text of a string value where it lies in the document; nullptr for any other value.
    const char* text() const;
    int asInt() const { return value().asInt(); }
    double asDouble() const { return value().asDouble(); }
    bool asBool() const;
    // This value as a tree (cheap for a single string or number).
    PlistValue value() const;

  private:
    explicit PlistView(const pugi::xml_node& n);
    // A dict's (key, value) pairs of known types in document order, gathered on first use:
    // looking keys up in them costs no walk of the XML.
    const std::vector<std::pair<const char*, pugi::xml_node>>& entries() const;
    pugi::xml_node node_;
    PlistValue::Type kind_ = PlistValue::Type::Null;
    mutable std::vector<std::pair<const char*, pugi::xml_node>> entries_;
    mutable bool walked_ = false;
};

// The tree of one element of a plist document (Plist.cpp).
PlistValue plistValueOf(const pugi::xml_node& element);

} // namespace eng
