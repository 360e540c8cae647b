// Loaded pictures, one Texture per full path, shared by every sprite that shows them. The
// loading scene purges what no node holds any more (removeUnusedTextures) between screens.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Ptr.h"
#include "engine/Texture.h"

namespace eng {

class TextureCache {
  public:
    static TextureCache& instance();

    // The texture of a resource (resolved through FileUtils::fullPath), loaded on first use.
    // nullptr when the file is missing or not a picture.
    Texture* addImage(const std::string& name);
    // Already loaded? (no loading)
    Texture* textureForKey(const std::string& name) const;

    // Drops the textures that only the cache holds.
    void removeUnusedTextures();
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();

    // Adds pixels decoded ahead (Texture::decodeFile) under a full path, taking them over; false
    // (and the pixels freed) when the key is taken or the texture cannot be made.
    bool addDecoded(const std::string& fullPath, SDL_Surface* decoded);
    // Between the two calls, the full path of every picture addImage decodes is noted.
    void startRecording();
    std::vector<std::string> stopRecording();

    size_t count() const { return textures_.size(); }
    // Full paths of the loaded textures, sorted.
    std::vector<std::string> keys() const;

  private:
    TextureCache() = default;
    std::map<std::string, Ptr<Texture>> textures_;
    bool recording_ = false;
    std::vector<std::string> recorded_;
};

} // namespace eng
