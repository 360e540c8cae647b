// The content check of the lab: every file the game would read, read with the game's own
// readers, and every name inside followed to the file it names.
#include "tools/LabCheck.h"

#include "content/BodySafety.h"
#include "content/ContentPaths.h"
#include "content/ElementData.h"
#include "content/GB2ShapeCache.h"
#include "content/LevelData.h"
#include "content/WorldObject.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "content/XmlDoc.h"
#include "core/LocalizedStrings.h"
#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/sdl/SdlSoundEngine.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

namespace noctelle {

namespace {

// The position in this array is the language number used throughout the class: texts_ and
// textsRead_ are indexed the same way, and checkStrings takes 1 - lang as the other language.
const char* const kLanguages[2] = {"en", "fr"};
const char* const kWorldsList = "Final_Worlds_List.xml";

std::string stringsFile(int lang) {
    return std::string("locale/") + kLanguages[lang] + "/localizable.strings";
}
std::string debugWorldsList() {
    return std::string(kContentGroup) + "/XMLDatas/Worlds/Game_Worlds_List.xml";
}
std::string elementListFile() {
    return std::string(kContentGroup) + "/XMLDatas/Elements/all_elem_list.txt";
}
std::string helpPicture(const std::string& levelName) {
    return std::string(kContentGroup) + "/GFX/Tutorials/" + levelName + ".png";
}

// The format must hold exactly one int conversion, as a single int is passed for it. A result
// longer than 127 characters is cut.
std::string withInt(const char* format, int value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The printf conversions of a text ("%i", "%s", ...), in order, "%%" left out: both languages
// of a text must take the same arguments or the screen that fills them prints garbage.
std::string conversions(const std::string& text) {
    // Only the letters are kept, so flags, width and precision may differ between languages. For
    // "%02d of %s, 50%%" the result is "ds": "02" is skipped, and the doubled percent sign adds
    // nothing.
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        while (j < text.size() && std::strchr("-+ #0123456789.", text[j]))
            ++j;
        // A percent sign followed only by flags or digits up to the end of the text, as in "%05",
        // has no conversion letter and adds nothing.
        if (j >= text.size()) break;
        if (text[j] != '%') out += text[j];
        // Going on from the conversion letter keeps the second sign of "%%" from being read as the
        // start of another conversion.
        i = j;
    }
    return out;
}

// Fixture entries a shape file gives a body: one per polygon of a "POLYGON" entry, one per
// "CIRCLE" entry. The shape cache leaves out the outlines Box2D would refuse.
int outlinesInShapeFile(const eng::PlistValue& body) {
    int n = 0;
    for (const eng::PlistValue& fx : body["fixtures"].array()) {
        std::string type = fx["fixture_type"].asString();
        if (type == "POLYGON")
            n += static_cast<int>(fx["polygons"].array().size());
        else if (type == "CIRCLE")
            n += 1;
    }
    return n;
}

// More moving bodies than the game keeps in one place (the first and eight inside it).
constexpr int kPileReported = 10;

// %g drops trailing zeros, so a limit of 6 is printed as "6" and a power of 0.5 as "0.5".
std::string number(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

// A null definition counts as zero fixtures. The difference between this count and
// outlinesInShapeFile tells checkElementBody how many outlines were refused.
int fixturesInCache(const BodyDef* def) {
    int n = 0;
    for (const FixtureDef* f = def ? def->fixtures.get() : nullptr; f; f = f->next.get())
        ++n;
    return n;
}

// The flag set by readAll decides success, not the size of the buffer, so callers must look at the
// result before they use the bytes.
bool readBytes(const std::string& name, std::vector<unsigned char>& bytes) {
    bool ok = false;
    bytes = eng::FileUtils::instance().readAll(name, &ok);
    return ok;
}

} // namespace

// Problems stay in the order in which they were first found, and runLabCheck prints them in that
// order. The same message against two different files is kept twice.
void LabCheck::report(const std::string& file, const std::string& message) {
    // The same broken name used twice in one file is one problem.
    for (const Problem& p : problems_)
        if (p.file == file && p.message == message) return;
    problems_.push_back({file, message});
}

// ---- texts ------------------------------------------------------------------------------------

void LabCheck::checkStrings() {
    for (int lang = 0; lang < 2; ++lang) {
        std::vector<unsigned char> bytes;
        if (!readBytes(stringsFile(lang), bytes)) {
            report(stringsFile(lang), "missing: every text of the game falls back to its key");
            // textsRead_ stays false for this language, so hasText leaves it out later instead of
            // reporting each key of the game as missing from it.
            continue;
        }
        // A file that can be read but holds no text still counts as read: keys looked up in it
        // later are reported one by one.
        textsRead_[lang] = true;
        readLocalizableStrings(bytes.data(), bytes.size(), texts_[lang]);
        if (texts_[lang].empty()) report(stringsFile(lang), "holds no text");
    }
    // With one file unread, a comparison would only list all the keys of the other file as
    // missing.
    if (!textsRead_[0] || !textsRead_[1]) return;
    // Both directions are needed to find keys that exist in one language only; a key found only in
    // French is reported against the English file. The arguments are compared from the English
    // side alone, since the second pass would meet the same pairs again.
    for (int lang = 0; lang < 2; ++lang) {
        const auto& other = texts_[1 - lang];
        for (const auto& kv : texts_[lang]) {
            auto it = other.find(kv.first);
            if (it == other.end()) {
                report(stringsFile(1 - lang),
                       "no text for \"" + kv.first + "\" (" + stringsFile(lang) + " has one)");
            } else if (lang == 0 && conversions(kv.second) != conversions(it->second)) {
                report(stringsFile(1),
                       "\"" + kv.first + "\" takes other arguments than in " + stringsFile(0));
            }
        }
    }
}

// An empty text counts as missing. Both languages are looked at even after the first fails, so
// each gets its own report, and a language whose file could not be read does not make the result
// false.
bool LabCheck::hasText(const std::string& file, const std::string& key, const std::string& what) {
    bool all = true;
    for (int lang = 0; lang < 2; ++lang) {
        if (!textsRead_[lang]) continue;
        auto it = texts_[lang].find(key);
        if (it == texts_[lang].end() || it->second.empty()) {
            report(file, what + " \"" + key + "\" has no text in " + stringsFile(lang));
            all = false;
        }
    }
    return all;
}

// ---- pictures and sounds ----------------------------------------------------------------------

bool LabCheck::checkPicture(const std::string& file, const std::string& picture, int* width, int* height) {
    // An answer found earlier comes from pictures_ (good, with size) or badPictures_ (failed), so
    // a picture shared by many files is loaded at most once.
    auto known = pictures_.find(picture);
    if (known == pictures_.end()) {
        if (badPictures_.count(picture) == 0) {
            eng::Texture* t = eng::FileUtils::instance().exists(picture)
                                  ? eng::TextureCache::instance().addImage(picture)
                                  : nullptr;
            if (t) {
                // The size is copied before the texture is removed, because t must not be used
                // after that. Assigning known here lets a fresh picture take the same success path
                // as a remembered one.
                known = pictures_.emplace(picture, std::make_pair(t->width(), t->height())).first;
                eng::TextureCache::instance().removeTexture(t);
            } else {
                badPictures_.insert(picture);
            }
        }
    }
    // This also runs for a remembered failure, so each file that names a bad picture gets its own
    // report, not just the first one.
    if (known == pictures_.end()) {
        report(file, "picture " + picture +
                         (eng::FileUtils::instance().exists(picture) ? " cannot be loaded" : " is missing"));
        return false;
    }
    // The sizes are written on success only; either pointer may be null.
    if (width) *width = known->second.first;
    if (height) *height = known->second.second;
    return true;
}

// The sound engine resolves the name the way it would for playing, so a file under another
// extension it accepts is enough. An empty result means that none was found.
void LabCheck::checkSound(const std::string& file, const std::string& sound) {
    if (eng::SdlSoundEngine::resolveSoundFile(sound).empty())
        report(file, "sound " + sound + " is missing (nor is there an .ogg, .wav or .mp3 of that name)");
}

// ---- worlds -----------------------------------------------------------------------------------

std::vector<std::string> LabCheck::checkWorldsList(const std::string& listFile, bool shipped) {
    std::vector<std::string> levels;
    WorldTable* table = WorldTable::sharedWorldTable();
    // The table is shared by the whole process. It is emptied first so that worlds left from the
    // list checked before are not taken for worlds of this one.
    table->emptyWorldTable();
    if (!eng::FileUtils::instance().exists(listFile)) {
        report(listFile, "missing");
        return levels;
    }
    if (!readWorldsListFile(listFile)) {
        report(listFile, "not a worlds list (no \"WorldsList\")");
        return levels;
    }
    if (table->getWorldsCount() == 0) report(listFile, "lists no world");
    // The set belongs to one call: a level listed twice in this list is reported, within one world
    // or across two, while a level that stands in both the shipped and the debug list is not.
    std::set<std::string> seenLevels;
    for (int i = 0; i < table->getWorldsCount(); ++i) {
        WorldObject* world = table->getWorldAtIndex(i);
        const std::string name = world->getWorldXMLName();
        const std::string path = worldFilePath(name);
        if (name.empty()) {
            report(listFile, "world " + std::to_string(i + 1) + " has no file name");
            // A bad world is skipped and the loop goes on, so one run shows the problems of all
            // the worlds in the list.
            continue;
        }
        if (!eng::FileUtils::instance().exists(path)) {
            report(listFile, "world file " + path + " is missing");
            continue;
        }
        pugi::xml_document doc;
        // The game's reader must run first, because the level list is taken from the world object
        // further down. The second parse gives the plain document from which the title is read.
        if (!readWorldsXML(name) || !parseXmlFile(doc, path)) {
            report(path, "not a world file (no \"World\")");
            continue;
        }
        // The "Name" entry is a key into the strings files, not the title itself, which is why it
        // goes through hasText.
        std::string title = xpathString(doc, "//World/Name/text()");
        if (title.empty())
            report(path, "no \"Name\": the level browser titles it with its number");
        else
            hasText(path, title, "world title");
        if (world->getLevelsCount() == 0) report(path, "lists no level");
        for (const std::string& level : world->levels()) {
            if (level.empty()) {
                report(path, "a level without file name");
                continue;
            }
            // The second listing is not returned either, so the caller gets each level file of the
            // list once, in list order.
            if (!seenLevels.insert(level).second) {
                report(path, "level " + level + " is listed twice: both places would share its records");
                continue;
            }
            levels.push_back(level);
        }
        // Only worlds of the shipped list must have their sounds and pictures; those of the debug
        // list are checked for their files, titles and levels.
        if (shipped) checkWorldResources(path, world->getWorldID());
    }
    return levels;
}

void LabCheck::checkWorldResources(const std::string& worldFile, int id) {
    // What the world selector, the level selector and the level play for this world id.
    checkSound(worldFile, withInt("SFX/Mondes/sfx_amb_world%02d.m4a", id));
    // The number is padded in some names and not in others: world 2 needs sfx_amb_world02.m4a but
    // sfx_lvl_screen_w2.m4a.
    checkSound(worldFile, withInt("SFX/Niveaux/sfx_lvl_screen_w%i.m4a", id));
    checkPicture(worldFile, withInt("GFX/Worlds/ct_world_%02d.png", id));
    // A level background picture is asked for world ids 1 to 3 only; a world with id 4 passes
    // without one.
    if (id >= 1 && id <= 3) checkPicture(worldFile, withInt("GFX/Levels/bg_lvl_%02d.png", id));
    hasText(worldFile, withInt("wsWorld%iTitle", id), "world selector title");
}

// ---- levels -----------------------------------------------------------------------------------

void LabCheck::checkLevel(const std::string& levelFile) {
    // The same level can come from both lists and from the tutorial names in run. The name is
    // recorded before the file is read, so a broken level is not checked a second time either.
    if (!levelsChecked_.insert(levelFile).second) return;
    // Levels of the debug list are looked up through this same path.
    const std::string path = shippedLevelPath(levelFile);
    // The check goes on after this report, so the code below must cope with very short names.
    if (levelFile.size() < 5) report(path, "file name shorter than 5 characters: the level scene refuses it");
    std::vector<unsigned char> bytes;
    if (!readBytes(path, bytes)) {
        report(path, "missing");
        return;
    }
    LevelData level;
    pugi::xml_document doc;
    // The bytes are parsed twice: the game's reader fills LevelData, and the plain document
    // answers for entries looked up by path below, "Version" and "ReferenceTime".
    if (!parseLevelData(bytes.data(), bytes.size(), level) ||
        !parseXmlBuffer(doc, bytes.data(), bytes.size())) {
        report(path, "not a level file (no \"Level\")");
        return;
    }
    // The level browser shows the file's version and the description below its name.
    if (static_cast<int>(readDecimal(xpathString(doc, "//Level/Version/text()"))) <= 0)
        report(path, "no \"Version\" (the level browser shows V 0)");
    // The last four characters are cut, whatever they are: "M00_01.xml" asks for the text
    // "M00_01_desc". The length test keeps the subtraction from wrapping round for a name shorter
    // than four characters.
    hasText(path, levelFile.substr(0, levelFile.size() >= 4 ? levelFile.size() - 4 : 0) + "_desc",
            "description");
    if (level.Name.empty()) report(path, "no level \"Name\"");
    // Only an absent or empty entry is reported; a time that is written down is not judged.
    if (xpathString(doc, "//Level/ReferenceTime/text()").empty())
        report(path, "no \"ReferenceTime\": the time bonus falls back to 120 s");
    if (level.Width < 1024.f || level.Height < 640.f)
        report(path, "Width and Height must be given and at least 1024 x 640, the play area");
    if (level.Background.empty())
        report(path, "no \"Background\"");
    else
        checkPicture(path, backgroundPath(level.Background));
    if (level.ProjectileCount < 1) report(path, "no apple to throw (ProjectileCount below 1)");
    // The array runs from one star at index 0 to three stars at index 2. Thresholds 6, 4, 2 pass
    // because 1 <= 2 <= 4 <= 6, equal neighbours such as 4, 4, 1 pass too, and 2, 4, 6 is
    // reported.
    const int* s = level.StarThresholds;
    if (!(s[2] >= 1 && s[2] <= s[1] && s[1] <= s[0]))
        report(path, "star thresholds must rise from 3 stars to 1 star, from at least 1 apple");
    if (level.Tutorial < 0 || level.Tutorial > 3) report(path, "\"Tutorial\" is a panel place, 0 to 3");
    if (level.Tutorial != 0) {
        hasText(path, "tuto_" + level.Name, "help panel text");
        // The help picture is optional: its absence is no problem, but one that exists must load.
        if (eng::FileUtils::instance().exists(helpPicture(level.Name)))
            checkPicture(path, helpPicture(level.Name));
    }

    int owls = 0, nuisances = 0;
    std::map<int, int> indexes;                      // ElemIndex -> element type
    std::map<std::pair<float, float>, int> movingAt; // moving elements placed at each point
    std::vector<std::pair<int, int>> outputs;        // (Output, type of the element that has it)
    const LevelElemData* owl = nullptr;
    // Elements skipped by a continue below count neither as owl nor as pest, and their ElemIndex
    // is not recorded. One bad element can therefore lead to further reports, such as a missing
    // owl.
    for (const LevelElemData& e : level.elements) {
        if (e.ElemXML.empty()) {
            report(path, "an element without \"ElemXML\"");
            continue;
        }
        // Positions in the file include the strip of the HUD, so it is taken off to get the
        // distance from the level's left edge. The bounds test below uses the stored values, the
        // range test and the messages use x.
        const float x = e.PosX - kHudStripWidth;
        // Both points of the element must lie within the bounds, the second one included.
        if (!inWorldBounds(e.PosX, e.PosY) || !inWorldBounds(e.PosX2, e.PosY2)) {
            report(path, e.ElemXML + " placed beyond the world's bounds: the game leaves it out");
            continue;
        }
        // Being outside the level is reported but does not end the checks of this element, unlike
        // being beyond the world's bounds.
        if (x < 0.f || x > level.Width || e.PosY < 0.f || e.PosY > level.Height)
            report(path, e.ElemXML + " placed outside the level at (" + std::to_string(int(x)) + ", " +
                             std::to_string(int(e.PosY)) + ")");
        // Decor needs only a readable file and its pictures. It leaves before the index is
        // recorded, so an Output that names a decor element is reported as having no target.
        if (e.isDecor()) {
            checkElement(e.ElemXML, true, path);
            continue;
        }
        if (!checkElement(e.ElemXML, false, path)) continue;
        ElementData data;
        // checkElement answers only whether the file is readable, so the data is read again here
        // for the rules that depend on type and placement.
        readElementData(e.ElemXML, data);
        if (data.Type == 1) {
            ++owls;
            // The pointer refers into level.elements, which must stay unchanged until the apple
            // test at the end. With several owls the last one is tested.
            owl = &e;
        }
        if (data.isNuisance()) ++nuisances;
        // An index of -1 means none was given, and any number of elements may have it. emplace
        // leaves an existing entry alone, so the first element keeps the index.
        if (e.ElemIndex != -1 && !indexes.emplace(e.ElemIndex, data.Type).second)
            report(path, "ElemIndex " + std::to_string(e.ElemIndex) + " given to two elements");
        if (e.Output != -1)
            outputs.emplace_back(e.Output, data.Type);
        else if (data.Type == 9)
            report(path, "a switch (" + e.ElemXML + ") without \"Output\" drives nothing");
        if (data.Type == 8 && e.MoveDelay <= 0.f)
            report(path, "moving platform " + e.ElemXML + " needs a positive \"MoveDelay\"");
        // The test against -1 is needed because a warp with neither Output nor ElemIndex has -1 in
        // both and would otherwise seem to target itself.
        if (data.Type == 7 && e.Output != -1 && e.Output == e.ElemIndex)
            report(path, "warp " + e.ElemXML + " sends apples into itself (Output is its own ElemIndex)");
        // Testing for equality gives one report for each point, when the tenth element arrives:
        // twelve at one spot still give a single line. The coordinates are compared exactly, so
        // elements a fraction of a pixel apart are counted separately.
        if (!data.Fixed && ++movingAt[{e.PosX, e.PosY}] == kPileReported)
            report(path, std::to_string(kPileReported) + " or more moving elements placed at (" +
                             std::to_string(int(x)) + ", " + std::to_string(int(e.PosY)) +
                             "): the game keeps those it can stack and leaves the rest out");
    }
    // This waits until all elements are read, because an Output may name an element that comes
    // later in the file.
    for (const auto& o : outputs) {
        auto target = indexes.find(o.first);
        if (target == indexes.end())
            report(path, "Output " + std::to_string(o.first) + " names no element's ElemIndex");
    }
    if (owls == 0) report(path, "no owl: no apple is ever placed");
    if (owls > 1) report(path, "more than one owl");
    if (nuisances == 0) report(path, "no pest: the level is won before the first throw");
    // Example: an owl 40 px from the level's left edge that throws to the left has its apple at 40
    // - 50 = -10, which is reported; throwing to the right it waits at 60, inside the view.
    if (owl) {
        // The waiting apple must be inside the first view, or it is taken out of play at once.
        float ax = owl->PosX - kHudStripWidth + (level.ProjectileRight ? 20.f : -50.f);
        float ay = owl->PosY - 30.f;
        if (ax < 0.f || ax > 1024.f || ay < 0.f || ay > 640.f)
            report(path, "the owl's apple would wait outside the first view");
    }
}

// ---- elements ---------------------------------------------------------------------------------

bool LabCheck::checkElement(const std::string& file, bool decor, const std::string& usedBy) {
    const std::string path = elementFilePath(file);
    // The content of an element file is checked at its first use only. Later uses take the
    // remembered answer, yet still report an unreadable file against the file that names it.
    auto done = elementsChecked_.find(file);
    bool readable;
    ElementData data;
    if (done != elementsChecked_.end()) {
        readable = done->second;
        // The data is needed again for the body check below, which is still to come when the
        // earlier use was as decor.
        if (readable) readElementData(file, data);
    } else {
        readable = readElementData(file, data);
        // The answer is stored before NextXML is followed. Without that, two elements that name
        // each other as next would call this method without end; now the second visit finds the
        // entry and stops.
        elementsChecked_[file] = readable;
        if (readable) {
            if (data.Image.empty())
                report(path, "no \"Image\"");
            else
                checkPicture(path, data.imagePath());
            checkAnimations(path, data);
            // The next element is checked as a game element, body included, even when this one is
            // used as decor. If it cannot be read, the report goes to this element's file.
            if (data.UseNextElem) {
                if (data.NextXML.empty())
                    report(path, "\"UseNextElem\" without \"NextXML\"");
                else
                    checkElement(data.NextXML, false, path);
            }
            const AccessoryData& a = data.accessory;
            if (data.HasAccessoryDatas && a.EditAngle &&
                (a.MinAngle == kUnset || a.MaxAngle == kUnset || a.AngleDelta == kUnset ||
                 a.AngleDelta <= 0.f))
                report(path, "a thrower the player turns needs MinAngle, MaxAngle and a positive AngleDelta");
            // A PowerDelta of -1 stands for "not given" and is accepted; 0 or any other negative
            // step is reported.
            if (data.HasAccessoryDatas && a.EditPower && a.PowerDelta != -1.f && a.PowerDelta <= 0.f)
                report(path, "a thrower the player tunes needs a positive PowerDelta");
            // The two limits are compared only if both are given.
            if (data.HasAccessoryDatas && a.MinPower != -1.f && a.MaxPower != -1.f && a.MinPower > a.MaxPower)
                report(path, "MinPower above MaxPower");
            if (data.HasAccessoryDatas) {
                // What play can take: the game holds a thrower to these.
                const float lo = a.MinPower != -1.f ? a.MinPower : 1.f,
                            hi = a.MaxPower != -1.f ? a.MaxPower : 6.f;
                // Limits that are not given count as 1 and 6. With only MaxPower 4 given, a Power
                // of 5 is reported as outside 1 to 4, and a Power of 0.5 is too low.
                if (a.Power != -1.f && (a.Power < lo || a.Power > hi))
                    report(path, "Power " + number(a.Power) + " outside the thrower's limits " + number(lo) +
                                     " to " + number(hi) + " (the game uses the nearer limit)");
                // The limits are held to the allowed range whether or not a Power is given.
                if (lo < 0.f || hi > kMaxThrowPower)
                    report(path, "power limits beyond 0 to " + number(kMaxThrowPower));
                if (a.ThrowDelay < 0.f || a.ThrowDelay > kMaxThrowDelay)
                    report(path, "ThrowDelay " + number(a.ThrowDelay) + " s outside 0 to " +
                                     number(kMaxThrowDelay));
            }
        }
    }
    if (!readable) {
        report(usedBy,
               "element file " + path +
                   (eng::FileUtils::instance().exists(path) ? " is broken (no \"Elem\")" : " is missing"));
        return false;
    }
    // Bodies have their own set because a file may be met as decor first. The decor test comes
    // first so that such a use does not mark the body as done.
    if (!decor && bodiesChecked_.insert(file).second) checkElementBody(path, data);
    return true;
}

void LabCheck::checkElementBody(const std::string& file, const ElementData& data) {
    const std::string name = data.GEPlistName();
    const std::string shapes = shapeFilePath(name);
    if (!eng::FileUtils::instance().exists(shapes)) {
        report(file, "shape file " + shapes + " is missing: the element gets a body without outline");
        return;
    }
    GB2ShapeCache* cache = GB2ShapeCache::sharedGB2ShapeCache();
    // The cache is shared, and a body of the same name left from an earlier file could hide one
    // that is missing here. The early returns below leave the cache filled, which this reset makes
    // up for on the next call.
    cache->reset();
    const std::string full = eng::FileUtils::instance().fullPath(shapes);
    if (!cache->addShapesWithFile(full)) {
        report(shapes, "not a shape file");
        return;
    }
    // This test must come before bodyDef, whose result is used without a null test.
    if (!cache->hasShape(name)) {
        report(shapes, "holds no body named \"" + name + "\" (the element's picture name)");
        return;
    }
    const BodyDef* def = cache->bodyDef(name, full);
    // A body that cannot be built is reported, and its materials and outlines are still looked at,
    // so one run shows all that is wrong with it.
    if (!def->unsafe.empty())
        report(shapes, "body \"" + name + "\" cannot be built: " + def->unsafe + "; " + file +
                           " is left out of every level");
    for (const std::string& note : def->notes)
        report(shapes, "body \"" + name + "\": material out of range (" + note + " by the game)");
    // The cache does not hold the outlines it refused, so the file is read again as a plain
    // property list to count what was written. Three polygons and one circle make 4; if the cache
    // kept 3, one outline is reported as refused.
    const eng::PlistValue plist = eng::readPlistFile(shapes);
    int written = outlinesInShapeFile(plist["bodies"][name]);
    int kept = fixturesInCache(def);
    if (kept == 0)
        report(shapes, "body \"" + name + "\" has no usable outline");
    else if (kept < written)
        report(shapes, "body \"" + name + "\": " + std::to_string(written - kept) +
                           " outline(s) refused (more than 8 points, concave, flat or not finite)");
    // def comes from the cache, so this reset has to wait until its last use.
    cache->reset();
}

void LabCheck::checkAnimations(const std::string& file, const ElementData& data) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    for (const AnimData& anim : data.anims) {
        if (anim.PlistName.empty()) {
            report(file, "an animation without \"PlistName\"");
            continue;
        }
        // Types 1 to 5 and -1 are accepted; 0, 6 and -2 are reported. The sheet and its frames are
        // checked in either case.
        if (anim.AnimType < -1 || anim.AnimType == 0 || anim.AnimType > 5)
            report(file, "animation " + anim.name() + " has type " + std::to_string(anim.AnimType) +
                             " (1 to 5, or -1)");
        const std::string sheet = anim.sheetPath();
        if (!eng::FileUtils::instance().exists(sheet)) {
            report(file, "sprite sheet " + sheet + " is missing");
            continue;
        }
        // Frames of another sheet must not remain, or a frame name missing from this sheet could
        // be found in the earlier one.
        frames.removeSpriteFrames();
        if (!frames.addSpriteFramesWithFile(sheet)) {
            report(sheet, "cannot be read, or its texture cannot be loaded");
            continue;
        }
        if (anim.FramesCount <= 0) report(file, "animation " + anim.name() + " has no frames");
        // Frames are numbered from 1: a count of 4 asks for frames 1 to 4. Each missing frame is
        // reported by itself.
        for (int i = 1; i <= anim.FramesCount; ++i) {
            const std::string frame = anim.frameName(i);
            eng::SpriteFrame* f = frames.spriteFrameByName(frame);
            if (!f) {
                report(sheet, "no frame \"" + frame + "\" (animation " + anim.name() + " of " + file + ")");
                continue;
            }
            const eng::Rect& r = f->rect();
            // A rotated frame lies on its side in the texture, so width and height change places.
            // One of 40 x 90 at x 980 reaches 980 + 90 = 1070 and is reported for a texture 1024
            // wide, although 980 + 40 would have fitted.
            float w = f->isRotated() ? r.size.height : r.size.width;
            float h = f->isRotated() ? r.size.width : r.size.height;
            eng::Texture* t = f->texture();
            if (t && (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + w > t->width() ||
                      r.origin.y + h > t->height()))
                report(sheet, "frame \"" + frame + "\" reaches outside its texture");
        }
        // The frames are dropped before the unused textures, so that the texture of this sheet can
        // be let go as well.
        frames.removeSpriteFrames();
        eng::TextureCache::instance().removeUnusedTextures();
    }
}

void LabCheck::checkElementList() {
    // The designers' element browser walks this list: the first word of each line that names
    // an ".xml" file.
    const std::string list = elementListFile();
    std::string text;
    if (!eng::FileUtils::instance().readText(list, text)) {
        report(list, "missing: the element browser shows nothing");
        return;
    }
    std::istringstream lines(text);
    std::string line;
    int listed = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        // A blank line leaves the word empty and is passed over, as is a line whose first word
        // does not contain ".xml". Text after the first word is ignored.
        if (word.find(".xml") == std::string::npos) continue;
        ++listed;
        checkElement(word, false, list);
    }
    // Lines that name a file are counted whether or not the file can be read, so this report means
    // that the list itself is empty of names.
    if (listed == 0) report(list, "names no element file");
}

// ---- the whole pack ---------------------------------------------------------------------------

void LabCheck::run() {
    // The texts must come first: hasText passes over a language that has not been read, so in any
    // later place the text checks before it would find nothing to report.
    checkStrings();
    std::vector<std::string> shipped = checkWorldsList(kWorldsList, true);
    std::vector<std::string> debug = checkWorldsList(debugWorldsList(), false);
    // Both lists were read into the shared table, which is left empty for whoever uses it next.
    WorldTable::sharedWorldTable()->emptyWorldTable();
    // Shipped levels go first; a debug level of the same name is then passed over by checkLevel.
    for (const std::string& level : shipped)
        checkLevel(level);
    for (const std::string& level : debug)
        checkLevel(level);
    // The apple of every level and the three tutorial levels are read by name.
    checkElement("elem_pomme.xml", false, kWorldsList);
    for (const char* tutorial : {"M00_01.xml", "M00_03.xml", "M00_02.xml"})
        checkLevel(tutorial);
    checkElementList();
    // Objects that the engine placed in the pool during the checks are let go at the end of the
    // run.
    eng::AutoreleasePool::instance().drain();
}

const char* const kLabCheckUsage = "[--assets DIR]";

int runLabCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Without the build setting below and without --assets this stays empty.
    std::string assets;
#ifdef NOCTELLE_SOURCE_ASSETS
    assets = NOCTELLE_SOURCE_ASSETS;
#endif
    for (size_t i = 0; i < args.size(); ++i) {
        // An --assets with no value after it falls to the other branch, like an unknown argument:
        // usage on the error stream and exit code 2. Asking for --help prints the same text on the
        // normal output and returns 0.
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else {
            (args[i] == "--help" ? out : err)
                << "usage: noctelle-lab check " << kLabCheckUsage << "\n"
                << "Reads every worlds list, world, level, element, shape, sheet and strings file of the\n"
                << "assets folder (default: the source tree's) as the game would, follows every name they\n"
                << "hold, and prints each problem as \"file: problem\". Exit code 0 when clean, 1 when "
                   "not.\n";
            return args[i] == "--help" ? 0 : 2;
        }
    }
    // This is only a warning, given when both marker files are absent. The check still runs and
    // reports what it cannot find.
    if (!eng::FileUtils::instance().exists(assets + "/" + kWorldsList) &&
        !eng::FileUtils::instance().exists(assets + "/locale/en/localizable.strings"))
        err << "noctelle-lab check: " << assets << " does not look like an assets folder\n";
    // The root must be set before run, because the checks look up their files by names below it.
    eng::FileUtils::instance().setResourceRoot(assets);
    LabCheck check;
    check.run();
    for (const LabCheck::Problem& p : check.problems())
        out << p.file << ": " << p.message << "\n";
    if (check.problems().empty()) {
        out << "check: " << assets << " is clean\n";
        return 0;
    }
    out << "check: " << check.problems().size() << " problem(s) in " << assets << "\n";
    return 1;
}

} // namespace noctelle
