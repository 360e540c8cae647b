// Small helpers shared by every XML reader of content: parse a document from a memory copy
// (line ends normalised), find the first node of an XPath, and read numbers the way the
// content files are written (atoi, strtod in the "C" locale, optional decimal comma).
#pragma once
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace noctelle {

// Copies the bytes, turns CR LF and lone CR into LF and parses. False when the document has an error.
bool parseXmlBuffer(pugi::xml_document& doc, const unsigned char* data, size_t size);
// Reads the file through the engine's file utilities and parses it; false when missing or broken.
bool parseXmlFile(pugi::xml_document& doc, const std::string& name);

// First node of a node-set XPath evaluated from the document's root element; empty when none
// (or when the expression is bad).
pugi::xml_node xpathFirst(const pugi::xml_document& doc, const char* xpath);
// String value of an XPath from the root element ("//Elem/HitPoints/text()"); "" when none.
std::string xpathString(const pugi::xml_document& doc, const char* xpath);

// The element's own text (first text or CDATA child); "" when it has none.
std::string nodeText(const pugi::xml_node& node);
// True when the element has text of its own.
bool hasText(const pugi::xml_node& node);

// C atoi: optional spaces and sign, leading digits, 0 when none; saturates instead of overflowing.
int readInt(const std::string& text);
// C strtod in the "C" locale: a "," ends the number; 0 when none.
double readDecimal(const std::string& text);
// The same after every "," has been turned into ".".
double readDecimalComma(const std::string& text);
// Every "," turned into ".".
std::string replaceCommas(std::string text);
// A copy of text with every `from` replaced by `to`, left to right; the search goes on after
// the inserted text, so a `to` that holds `from` cannot loop. An empty `from` changes nothing.
std::string replaceString(const std::string& text, const std::string& from, const std::string& to);

// A double brought into float range (beyond it, the largest float of that sign), so that an
// absurd number in a file never turns into an infinity.
float toFloat(double v);
// readDecimal / readDecimalComma as floats.
float readFloat(const std::string& text);
float readFloatComma(const std::string& text);

} // namespace noctelle
