// Named sprite frames read from sprite sheets (XML property lists, see docs/sprite-sheets.md).
// Sprites and animations look frames up by name; the loading scene purges the frames that no
// node holds any more. A sheet whose frames were purged loads again when asked for again.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Ptr.h"
#include "engine/SpriteFrame.h"

namespace eng {

class PlistView;

class PlistValue;

class SpriteFrameCache {
  public:
    static SpriteFrameCache& instance();

    // Reads a sheet (resolved through FileUtils); its texture is "metadata/textureFileName" next
    // to the sheet, or the sheet's name with ".png". False (and nothing added) when the sheet or
    // its texture cannot be read; frames that cannot be read are skipped. Frames with a name
    // already in the cache replace the old ones.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Same with an explicit texture file (resolved through FileUtils).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // The picture that addSpriteFramesWithFile(plist) would load, "" when the sheet cannot be
    // read (nothing is loaded or added).
    static std::string textureOfSheet(const std::string& plist);
    // The frames of an already parsed sheet on a texture; returns the number of frames added.
    int addSpriteFramesWithDictionary(const PlistValue& sheet, Texture* texture,
                                      const std::string& source = "");
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // nullptr when unknown.
    SpriteFrame* spriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // The frames of one sheet.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops the frames that only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    size_t count() const { return frames_.size(); }
    std::vector<std::string> names() const;

  private:
    SpriteFrameCache() = default;
    static std::string textureNamedBy(const PlistView& sheet, const std::string& plist);
    // The frames of a sheet held as a PlistValue tree or a PlistView.
    template <class Value> int addFrames(const Value& sheet, Texture* texture, const std::string& source);
    std::map<std::string, Ptr<SpriteFrame>> frames_;
    // Sheet full path -> the frame names it gave.
    std::map<std::string, std::vector<std::string>> sheets_;
};

} // namespace eng
