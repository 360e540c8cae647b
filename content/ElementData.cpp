/*
 * Turns an element's XML into an ElementData and works out names, paths and hit points from it.
 * readElementData loads the bytes and hands them to parseElementData, which resets the result,
 * walks the children of the Elem node and passes animations and thrower parameters to their own
 * readers. Hit points are summed last, as that may open further element files along the NextXML
 * chain. readDecorImage and getTotalHitPoints do their own reading and fill no ElementData.
 */
#include "content/ElementData.h"

#include "content/ContentPaths.h"
#include "content/GameConstants.h"
#include "content/LevelData.h"
#include "content/XmlDoc.h"
#include "engine/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

namespace noctelle {

namespace {

bool is(const pugi::xml_node& n, const char* name) {
    return std::strcmp(n.name(), name) == 0;
}

bool hasElementChild(const pugi::xml_node& n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return true;
    return false;
}

std::string upTo(const std::string& text, const char* end) {
    size_t p = text.find(end);
    return p == std::string::npos ? text : text.substr(0, p);
}

float degrees(const std::string& v) {
    return toFloat(readDecimalComma(v) * kDegToRad);
}
float negatedDegrees(const std::string& v) {
    return toFloat(-(readDecimalComma(v) * kDegToRad));
}

void readAnim(const pugi::xml_node& anim, AnimData& a) {
    for (pugi::xml_node c = anim.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || !hasText(c)) continue;
        const std::string v = nodeText(c);
        if (is(c, "AnimType"))
            a.AnimType = readInt(v);
        else if (is(c, "PlistName"))
            a.PlistName = v;
        else if (is(c, "Format"))
            a.Format = v;
        else if (is(c, "FramesCount")) {
            int n = readInt(v);
            // Keeps the count usable as a loop bound: -5 becomes 0 and 5000 becomes 1000.
            a.FramesCount = n < 0 ? 0 : (n > kMaxAnimationFrames ? kMaxAnimationFrames : n);
        } else if (is(c, "Delay")) {
            // A zero or negative rate has no frame duration; it plays like an absent one.
            float d = readFloatComma(v);
            a.HasDelay = d > 0.f;
            a.Delay = a.HasDelay ? d : 0.f;
        }
    }
}

// A tag that is absent or has no text leaves its field at the "not given" value. A Power,
// PowerDelta, MinPower or MaxPower written as -1 counts as not given too, since applyTo tests for
// that number.
void readAccessory(const pugi::xml_node& acc, AccessoryData& t) {
    for (pugi::xml_node c = acc.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || !hasText(c)) continue;
        const std::string v = nodeText(c);
        if (is(c, "Power"))
            t.Power = readFloatComma(v);
        else if (is(c, "AngleDelta"))
            t.AngleDelta = degrees(v);
        else if (is(c, "MinAngle"))
            t.MinAngle = negatedDegrees(v);
        else if (is(c, "MaxAngle"))
            t.MaxAngle = negatedDegrees(v);
        else if (is(c, "PowerDelta"))
            t.PowerDelta = readFloatComma(v);
        else if (is(c, "MinPower"))
            t.MinPower = readFloatComma(v);
        else if (is(c, "MaxPower"))
            t.MaxPower = readFloatComma(v);
        else if (is(c, "EditAngle"))
            t.EditAngle = readInt(v) != 0;
        else if (is(c, "EditPower"))
            t.EditPower = readInt(v) != 0;
        else if (is(c, "KeepPower"))
            t.KeepPower = readInt(v) != 0;
        else if (is(c, "KeepAngle"))
            t.KeepAngle = readInt(v) != 0;
        else if (is(c, "KeepPos"))
            t.KeepPos = readInt(v) != 0;
        else if (is(c, "ThrowDelay"))
            t.ThrowDelay = readFloatComma(v);
    }
}

// A file without hit points counts as 0 and does not end the chain.
float ownHitPoints(const pugi::xml_document& doc) {
    const std::string h = xpathString(doc, "//Elem/HitPoints/text()");
    return h.empty() ? 0.f : readFloat(h);
}

// Follows "NextXML" from `first` (the parsed file `name`, or nullptr to read `name`).
float chainHitPoints(const pugi::xml_document* first, std::string name) {
    std::set<std::string> seen;
    // The starting file is remembered so that a link back to it ends the walk. With an empty name
    // there is nothing to remember.
    if (!name.empty()) seen.insert(name);
    std::vector<float> links;
    pugi::xml_document doc;
    const pugi::xml_document* cur = first;
    for (;;) {
        if (!cur) {
            // `doc` is reused for every link, which is why the next name is copied out as a string
            // before the following file is parsed over it.
            if (!parseXmlFile(doc, elementFilePath(name))) break;
            cur = &doc;
        }
        links.push_back(ownHitPoints(*cur));
        std::string next = xpathString(*cur, "//Elem/NextXML/text()");
        // The walk ends at a file without NextXML or at a name already met. If A has 10 points and
        // leads to B with 5, which leads back to A, the links are 10 and 5 and the total is 15.
        // UseNextElem plays no part here.
        if (next.empty() || !seen.insert(next).second) break;
        name = next;
        cur = nullptr;
    }
    // Summed from the end of the chain back, as each file adds what follows it to its own.
    float total = 0.f;
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        total = *it + total;
    return total;
}

bool readBytes(const std::string& name, std::vector<unsigned char>& bytes) {
    bool ok = false;
    bytes = eng::FileUtils::instance().readAll(elementFilePath(name), &ok);
    return ok;
}

} // namespace

std::string AnimData::name() const {
    return upTo(PlistName, ".plist");
}

float AnimData::delayPerFrame() const {
    // HasDelay is set only with a positive Delay, so the division never meets zero. A rate of 25
    // gives 0.04 seconds.
    return HasDelay ? toFloat(1.0 / Delay) : 0.f;
}

std::string AnimData::frameName(int i) const {
    return formatFrameName(Format, i);
}

std::string AnimData::sheetPath() const {
    return animationSheetPath(PlistName);
}

std::string ElementData::GEPlistName() const {
    return upTo(Image, ".png");
}

std::string ElementData::imagePath() const {
    return elementImagePath(Image);
}

float ElementData::GEInitHitPoints() const {
    float hp = -1.f;
    if (UseHitPoints) hp = 1.f;
    // Tested last so that armor replaces the 1 from UseHitPoints: armor 30 gives 30 with or
    // without that flag.
    if (ArmorPoints > 0.f) hp = ArmorPoints;
    return hp;
}

float ElementData::GEArmorPoints() const {
    return ArmorPoints > 0.f ? ArmorPoints : -1.f;
}

bool parseElementData(const unsigned char* data, size_t size, ElementData& out, const std::string& name) {
    // Reset before anything can fail, so both early returns leave the defaults. `name` must not
    // refer to a string inside `out`, such as its NextXML, because this line would empty it before
    // it is used.
    out = ElementData();
    pugi::xml_document doc;
    if (!parseXmlBuffer(doc, data, size)) return false;
    pugi::xml_node elem = xpathFirst(doc, "//Elem");
    if (!elem) return false;

    for (pugi::xml_node c = elem.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        // A tag with neither text nor child elements is treated as absent and keeps the default.
        // Containers such as AnimList pass through their child elements.
        if (!hasText(c) && !hasElementChild(c)) continue;
        const std::string v = nodeText(c);
        if (is(c, "Image"))
            out.Image = v;
        else if (is(c, "Type"))
            out.Type = readInt(v);
        else if (is(c, "Fixed"))
            out.Fixed = readInt(v) != 0;
        else if (is(c, "UseHitPoints"))
            out.UseHitPoints = readInt(v) != 0;
        else if (is(c, "HitPoints")) {
            if (readDecimal(v) > 0.0) out.HitPointsTaken = true;
        } else if (is(c, "ArmorPoints"))
            out.ArmorPoints = readFloatComma(v);
        else if (is(c, "UseNextElem"))
            out.UseNextElem = readInt(v) != 0;
        else if (is(c, "NextXML"))
            out.NextXML = v;
        else if (is(c, "DestroyedOnImpact"))
            out.DestroyedOnImpact = readInt(v) != 0;
        else if (is(c, "AnimList")) {
            for (pugi::xml_node a = c.first_child(); a; a = a.next_sibling()) {
                if (a.type() != pugi::node_element || !is(a, "Anim")) continue;
                AnimData anim;
                readAnim(a, anim);
                out.anims.push_back(std::move(anim));
            }
        } else if (is(c, "AccessoryDatas")) {
            // Set even if no child is recognised; applyTo then still writes the flags and the
            // delay.
            out.HasAccessoryDatas = true;
            readAccessory(c, out.accessory);
        }
    }
    // Only a file whose own HitPoints are above 0 gets a total; otherwise it stays -1, whatever
    // the later links hold. The parsed document is passed along so that this file is not read
    // twice.
    if (out.HitPointsTaken) out.TotalHitPoints = chainHitPoints(&doc, name);
    return true;
}

bool readElementData(const std::string& name, ElementData& out) {
    out = ElementData();
    std::vector<unsigned char> bytes;
    if (!readBytes(name, bytes)) return false;
    return parseElementData(bytes.data(), bytes.size(), out, name);
}

bool readDecorImage(const std::string& name, std::string& image) {
    image.clear();
    pugi::xml_document doc;
    if (!parseXmlFile(doc, elementFilePath(name))) return false;
    pugi::xml_node elem = xpathFirst(doc, "//Elem");
    if (!elem) return false;
    // An Image without text is not skipped here, unlike in parseElementData, so it replaces an
    // earlier one.
    for (pugi::xml_node c = elem.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && is(c, "Image")) image = nodeText(c);
    return true;
}

float getTotalHitPoints(const std::string& name) {
    return chainHitPoints(nullptr, name);
}

// The format comes from a content file, so it is never given to snprintf whole: literal text is
// copied and one checked conversion is rebuilt. "run_%04d.png" with 7 gives "run_0007.png".
std::string formatFrameName(const std::string& format, int number) {
    constexpr int kMaxField = 64;
    std::string out;
    bool used = false;
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        if (ch != '%') {
            out.push_back(ch);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        size_t j = i + 1;
        std::string flags;
        while (j < format.size() && std::strchr("-+ #0", format[j]))
            flags.push_back(format[j++]);
        // Consumes every digit but stops adding them once the value is above kMaxField, so a long
        // run cannot overflow the int: 99999 stops at 99, still enough to be refused.
        auto digits = [&](int& value) {
            bool any = false;
            value = 0;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
                any = true;
                if (value <= kMaxField) value = value * 10 + (format[j] - '0');
                ++j;
            }
            return any;
        };
        int width = 0, precision = 0;
        bool hasWidth = digits(width);
        bool hasPrecision = false;
        if (j < format.size() && format[j] == '.') {
            ++j;
            // A point without digits means precision 0, as in printf, so the result of digits() is
            // not needed.
            digits(precision);
            hasPrecision = true;
        }
        // Length modifiers are dropped because the argument is a plain int: "%ld" is rebuilt as
        // "%d".
        while (j < format.size() && std::strchr("hljzt", format[j]))
            ++j;
        char conv = j < format.size() ? format[j] : '\0';
        // `conv` is tested first because strchr would also find the terminating zero.
        bool integer = conv && std::strchr("diouxX", conv);
        if (!integer || used || width > kMaxField || precision > kMaxField) {
            // Not a conversion this format may use: kept as written.
            size_t end = conv ? j + 1 : j;
            // "%s" is copied with its letter and a lone "%" at the end by itself. For "%*d" the
            // copy stops after the star, which would have made snprintf expect a second argument.
            out.append(format, i, end - i);
            i = end;
            continue;
        }
        std::string conversion = "%" + flags;
        if (hasWidth) conversion += std::to_string(width);
        if (hasPrecision) conversion += "." + std::to_string(precision);
        conversion.push_back(conv);
        // Written straight into the result, sized for the widest the conversion can get (an int
        // in octal with every flag, or the width), so that one call does it.
        const size_t at = out.size();
        const size_t room = static_cast<size_t>(std::max(width, precision)) + 16;
        out.resize(at + room + 1);
        int len = std::snprintf(&out[at], room + 1, conversion.c_str(), number);
        // Cuts off the terminator and the unused room. With "%04d" and 7, room is 20 and 4
        // characters stay; a failed call adds nothing.
        out.resize(len > 0 ? at + std::min(static_cast<size_t>(len), room) : at);
        used = true;
        i = j + 1;
    }
    return out;
}

} // namespace noctelle
