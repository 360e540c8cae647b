// The texture, sprite-frame and animation caches.
#include <SDL.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/AnimationCache.h"
#include "engine/FileUtils.h"
#include "engine/PicturePreload.h"
#include "engine/Plist.h"
#include "engine/PlistView.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace eng {

// ---- textures -------------------------------------------------------------------------------

TextureCache& TextureCache::instance() {
    // Allocated once and never deleted, so no destructor runs at exit and the cache stays usable
    // while other statics are torn down.
    static TextureCache* c = new TextureCache;
    return *c;
}

// Textures are keyed by resolved path, so two names for one file share a texture. The cache keeps
// its own reference and the caller gets a plain pointer. A failed load stores nothing, so the next
// call tries again.
Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string full = FileUtils::instance().fullPath(name);
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second.get();
    // A picture decoded ahead on another thread (engine/PicturePreload) is taken, not decoded
    // again.
    Texture* t = nullptr;
    // When no picture is waiting, or no texture can be made from it, t stays null and the file
    // itself is read.
    if (SDL_Surface* ahead = takeDecodedAhead(full)) t = Texture::createFromDecoded(ahead, full);
    if (!t) t = Texture::createFromFile(full);
    if (!t) return nullptr;
    textures_[full] = t;
    // Reached only for new loads: a cache hit returns earlier, so a recording lists what had to be
    // loaded, not everything that was asked for.
    if (recording_) recorded_.push_back(full);
    return t;
}

// Returns true only when a new texture enters the cache. The path is used as the key unchanged, so
// it must already be resolved the way addImage() resolves it, or lookups will miss it. These
// additions are not recorded.
bool TextureCache::addDecoded(const std::string& fullPath, SDL_Surface* decoded) {
    if (!decoded) return false;
    if (textures_.count(fullPath)) {
        // The texture already cached wins, since others may hold it; the surface is spare and is
        // freed here, so the caller must not touch it again.
        SDL_FreeSurface(decoded);
        return false;
    }
    Texture* t = Texture::createFromDecoded(decoded, fullPath);
    if (!t) return false;
    textures_[fullPath] = t;
    return true;
}

void TextureCache::startRecording() {
    recording_ = true;
    recorded_.clear();
}

std::vector<std::string> TextureCache::stopRecording() {
    recording_ = false;
    std::vector<std::string> out;
    // The swap hands over the list without copying and leaves the member empty.
    out.swap(recorded_);
    return out;
}

Texture* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(FileUtils::instance().fullPath(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means the cache holds the last reference. erase() returns the following entry,
    // which keeps the loop valid while it removes.
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second->referenceCount() == 1 ? textures_.erase(it) : std::next(it);
}

// The map is keyed by path, so finding a texture by pointer takes a walk through it.
void TextureCache::removeTexture(Texture* t) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.get() == t) {
            // This may drop the last reference, and it invalidates the iterator, hence the
            // immediate return.
            textures_.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(FileUtils::instance().fullPath(name));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> k;
    for (auto& [name, t] : textures_)
        k.push_back(name);
    return k;
}

// ---- sprite frames --------------------------------------------------------------------------

namespace {

// Reads the numbers of "{{x,y},{w,h}}", "{x,y}" or "{w,h}"; exactly `count` of them, or false.
bool parseNumbers(const char* text, size_t count, double* out) {
    size_t n = 0;
    const char* p = text;
    while (*p) {
        char c = *p;
        // Braces, commas and blanks are plain separators and nesting is not checked, so
        // "{{1,2},{3,4}}" and "1 2 3 4" both give four numbers.
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
            continue;
        }
        // from_chars for the plain decimals sheets hold (strtod looks the locale up for every
        // number); strtod for whatever it stops at, so that both read the same numbers.
        double v = 0;
        // from_chars rejects a leading plus sign where strtod accepts it, so it is stepped over
        // here.
        const char* q = p + (*p == '+' ? 1 : 0);
        auto res = std::from_chars(q, p + std::strlen(p), v);
        const char* end = res.ptr;
        char after = *end;
        bool plain =
            res.ec == std::errc() && (after == '\0' || after == '{' || after == '}' || after == ',' ||
                                      after == ' ' || after == '\t' || after == '\n' || after == '\r');
        // With "0x10", from_chars reads 0 and stops at the x, which is no separator; strtod then
        // starts over from p and reads 16.
        if (!plain) {
            char* e = nullptr;
            v = std::strtod(p, &e);
            end = e;
        }
        // No progress means the text is not a number. The count is tested before the store, so a
        // fifth number in a rectangle fails instead of writing past the caller's array.
        if (end == p || !std::isfinite(v) || n == count) return false;
        out[n++] = v;
        p = end;
    }
    // Too few numbers fail as well, so empty text is refused whenever count is above zero.
    return n == count;
}

// The text of a value as the readers see it; a view's string is read where it lies.
std::string textOf(const PlistValue& v) {
    return v.asString();
}
// Gives C text for a view, copying only when the view cannot lend its own. It refers to the view,
// which must outlive it, and a returned pointer may point into the copy, so it must not be used
// after this object is gone.
struct ViewText {
    const PlistView& v;
    std::string copy;
    const char* c_str() {
        if (const char* t = v.text()) return t;
        copy = v.asString();
        return copy.c_str();
    }
};
ViewText textOf(const PlistView& v) {
    return ViewText{v, {}};
}

// The three parsers leave their output untouched on failure, so a caller's default survives. The
// temporary from textOf() lasts to the end of the full expression, long enough for parseNumbers()
// to read it.
template <class Value> bool parseRect(const Value& v, Rect& r) {
    double d[4];
    if (!parseNumbers(textOf(v).c_str(), 4, d)) return false;
    r = Rect(float(d[0]), float(d[1]), float(d[2]), float(d[3]));
    return true;
}
template <class Value> bool parseVec(const Value& v, Vec2& p) {
    double d[2];
    if (!parseNumbers(textOf(v).c_str(), 2, d)) return false;
    p = Vec2(float(d[0]), float(d[1]));
    return true;
}
template <class Value> bool parseSize(const Value& v, Size& s) {
    double d[2];
    if (!parseNumbers(textOf(v).c_str(), 2, d)) return false;
    s = Size(float(d[0]), float(d[1]));
    return true;
}

// A dict's entries in key order, for both ways of holding a sheet.
template <class Fn> void forEachEntry(const PlistValue& dict, Fn fn) {
    for (const std::string& name : dict.keysInOrder())
        fn(name, dict[name]);
}
template <class Fn> void forEachEntry(const PlistView& dict, Fn fn) {
    dict.forEach(fn);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "art/hero.plist" gives
    // "art/", and a bare "hero.plist" gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache* c = new SpriteFrameCache;
    return *c;
}

// Reads the frames of either sheet form and returns how many were stored. A bad frame is skipped
// on its own without failing the rest; a missing texture, a sheet without a frames dict or an
// unsupported format gives 0.
template <class Value>
int SpriteFrameCache::addFrames(const Value& sheet, Texture* texture, const std::string& source) {
    if (!texture || !sheet.isDict()) return 0;
    const auto& frames = sheet["frames"]; // a reference into the tree, or a view kept alive
    if (!frames.isDict()) return 0;
    int format = sheet["metadata"]["format"].asInt();
    if (format < 0 || format > 3) {
        std::fprintf(stderr, "eng::SpriteFrameCache: %s: sheet format %d not supported\n", source.c_str(),
                     format);
        return 0;
    }
    float texW = float(texture->width()), texH = float(texture->height());
    // The names stored for a source let the sheet be recognised as loaded and removed later. With
    // an empty source nothing is noted, so those frames can go only by name or in a general
    // clear-out.
    std::vector<std::string>* names = source.empty() ? nullptr : &sheets_[source];
    // Reading a sheet again starts its list afresh, so names are not listed twice.
    if (names) names->clear();
    int added = 0;
    forEachEntry(frames, [&](const std::string& name, const auto& f) {
        if (!f.isDict()) return;
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size orig;
        bool ok = true;
        // Format 0 keeps each number in its own field and has no rotation. The original size may
        // be stored negative, so its absolute value is used.
        if (format == 0) {
            rect = Rect(float(f["x"].asDouble()), float(f["y"].asDouble()), float(f["width"].asDouble()),
                        float(f["height"].asDouble()));
            offset = Vec2(float(f["offsetX"].asDouble()), float(f["offsetY"].asDouble()));
            orig = Size(std::fabs(float(f["originalWidth"].asDouble())),
                        std::fabs(float(f["originalHeight"].asDouble())));
        } else if (format == 3) {
            // Format 3 splits the rectangle: the position comes from textureRect, while the size
            // comes from spriteSize and replaces the one in textureRect.
            Rect tr;
            ok = parseRect(f["textureRect"], tr) && parseSize(f["spriteSize"], rect.size);
            rect.origin = tr.origin;
            if (f.has("spriteOffset")) ok = ok && parseVec(f["spriteOffset"], offset);
            if (f.has("spriteSourceSize")) ok = ok && parseSize(f["spriteSourceSize"], orig);
            rotated = f["textureRotated"].asBool();
        } else {
            // Formats 1 and 2 share one layout, but only format 2 honours the rotated flag.
            // Optional fields may be absent, yet one that is present and unreadable rejects the
            // frame.
            ok = parseRect(f["frame"], rect);
            if (f.has("offset")) ok = ok && parseVec(f["offset"], offset);
            if (f.has("sourceSize")) ok = ok && parseSize(f["sourceSize"], orig);
            rotated = format == 2 && f["rotated"].asBool();
        }
        // The stored area (turned when rotated) must lie inside the texture.
        float w = rotated ? rect.size.height : rect.size.width;
        // rect.size is the upright size: a rotated 30 by 50 frame takes up 50 across and 30 down
        // in the texture.
        float h = rotated ? rect.size.width : rect.size.height;
        // Half a pixel of tolerance: in a texture 256 wide, a frame at x 200 passes with width
        // 56.4 (256.4) and fails with width 57 (257).
        const float slack = 0.5f;
        // Writing the size tests as !(x > 0) also turns away NaN, which a plain x <= 0 would let
        // through.
        if (!ok || !(rect.size.width > 0) || !(rect.size.height > 0) || rect.origin.x < -slack ||
            rect.origin.y < -slack || rect.origin.x + w > texW + slack || rect.origin.y + h > texH + slack) {
            std::fprintf(
                stderr,
                "eng::SpriteFrameCache: %s: frame \"%s\" skipped (unreadable or outside its texture)\n",
                source.c_str(), name.c_str());
            return;
        }
        // Without a usable original size the frame counts as untrimmed, and its own size stands
        // in.
        if (!(orig.width > 0) || !(orig.height > 0)) orig = rect.size;
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, orig);
        frame->setName(name);
        // Names are shared by all sheets, so a later frame replaces an earlier one of the same
        // name.
        frames_[name] = frame;
        if (names) names->push_back(name);
        ++added;
    });
    return added;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& sheet, Texture* texture,
                                                    const std::string& source) {
    return addFrames(sheet, texture, source);
}

// The picture a sheet names in its metadata (beside the sheet), else the sheet's own name with
// ".png" for its extension.
std::string SpriteFrameCache::textureNamedBy(const PlistView& sheet, const std::string& plist) {
    std::string named = sheet["metadata"]["textureFileName"].asString();
    // A leading slash marks a full path; other names are taken relative to the sheet's folder.
    if (!named.empty()) return named[0] == '/' ? named : folderOf(plist) + named;
    std::string tex = plist;
    size_t dot = tex.find_last_of('.');
    // The dot counts only when no slash follows it: "art/hero.plist" becomes "art/hero.png", while
    // "art.v2/hero" keeps its folder and becomes "art.v2/hero.png".
    if (dot != std::string::npos && tex.find('/', dot) == std::string::npos) tex.erase(dot);
    return tex + ".png";
}

// Tells which picture a sheet needs without loading it or adding frames; the result is empty when
// the file cannot be read or is not a sheet.
std::string SpriteFrameCache::textureOfSheet(const std::string& plist) {
    bool read = false;
    std::vector<unsigned char> bytes = FileUtils::instance().readAll(plist, &read);
    if (!read) return std::string();
    PlistView::Document doc;
    doc.load(std::move(bytes));
    const PlistView sheet = doc.root();
    if (!sheet.isDict() || !sheet["frames"].isDict()) return std::string();
    return textureNamedBy(sheet, plist);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    FileUtils& fu = FileUtils::instance();
    std::string full = fu.fullPath(plist);
    auto loaded = sheets_.find(full);
    // A sheet counts as loaded only while every name it listed is still cached. If
    // removeUnusedSpriteFrames() dropped even one, the file is read again. An empty list proves
    // nothing, so such a sheet is reread too.
    if (loaded != sheets_.end() && !loaded->second.empty()) {
        bool complete = true;
        for (const auto& n : loaded->second)
            complete = complete && frames_.count(n);
        if (complete) return true;
    }
    // Straight from the XML: a level reads a score of sheets, and building each one's value tree
    // first cost more than everything else about it.
    bool read = false;
    std::vector<unsigned char> bytes = fu.readAll(plist, &read);
    // Declared outside the read test because the views taken from it are used to the end of the
    // function. A failed read is left to the dict check below.
    PlistView::Document doc;
    if (read) doc.load(std::move(bytes));
    const PlistView sheet = doc.root();
    if (!sheet.isDict() || !sheet["frames"].isDict()) {
        std::fprintf(stderr, "eng::SpriteFrameCache: %s: not a sprite sheet\n", plist.c_str());
        return false;
    }
    // A texture named by the caller wins over the one in the metadata.
    std::string tex = textureFile.empty() ? textureNamedBy(sheet, plist) : textureFile;
    Texture* texture = TextureCache::instance().addImage(tex);
    if (!texture) {
        std::fprintf(stderr, "eng::SpriteFrameCache: %s: texture %s cannot be loaded\n", plist.c_str(),
                     tex.c_str());
        return false;
    }
    // A sheet with no frames succeeds, but one whose frames were all skipped fails.
    return addFrames(sheet, texture, full) > 0 || sheet["frames"].size() == 0;
}

// The frame is renamed to match its key, and belongs to no sheet's list.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

// The path is resolved as it was at loading, so the same key is found. Frames still retained
// elsewhere survive; only the cache's references go.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(FileUtils::instance().fullPath(plist));
    if (it == sheets_.end()) return;
    for (const auto& n : it->second)
        frames_.erase(n);
    sheets_.erase(it);
}

// The sheets' name lists are left alone; the gap between them and the cache is what makes a later
// load read the file again.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();)
        it = it->second->referenceCount() == 1 ? frames_.erase(it) : std::next(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

std::vector<std::string> SpriteFrameCache::names() const {
    std::vector<std::string> v;
    for (auto& [n, f] : frames_)
        v.push_back(n);
    return v;
}

// ---- animations -----------------------------------------------------------------------------

AnimationCache& AnimationCache::instance() {
    static AnimationCache* c = new AnimationCache;
    return *c;
}

void AnimationCache::addAnimation(Animation* a, const std::string& name) {
    // A null animation is ignored and leaves any entry under that name in place.
    if (a) animations_[name] = a;
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    animations_.erase(name);
}

// As with textures, a count of 1 means nobody but the cache holds the animation.
void AnimationCache::removeUnusedAnimations() {
    for (auto it = animations_.begin(); it != animations_.end();)
        it = it->second->referenceCount() == 1 ? animations_.erase(it) : std::next(it);
}

void AnimationCache::removeAllAnimations() {
    animations_.clear();
}

std::vector<std::string> AnimationCache::names() const {
    std::vector<std::string> v;
    for (auto& [n, a] : animations_)
        v.push_back(n);
    return v;
}

} // namespace eng
