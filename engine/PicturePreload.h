// Decoding a screen's pictures ahead of its build, on every core: the loading scene names the
// pictures the next screen will show (what the same screen loaded the last time it was built,
// and what its files say), worker threads decode them, and the main thread then puts them in the
// texture cache before it builds the screen, which finds them there.
// The workers only read files and decode them into pixels of their own; every texture, cache
// and reference count is made and changed on the main thread, after the workers have finished.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Scene;

// Decodes the pictures (names below the resource root or full paths) that are not in the
// texture cache yet, on up to `workers` threads (0: one per core), and adds them to the cache.
// Returns how many were added; a missing or broken picture is left out, as addImage does.
size_t preloadPictures(const std::vector<std::string>& names, unsigned workers = 0);

class ScreenPictures {
  public:
    static ScreenPictures& instance();
    // Preloads `expected`, what the screen of `key` showed at its last build and what screens of
    // the same kind (`kind`: every level shares its buttons and panels) showed beyond what they
    // expected, then builds the screen with `build` and remembers both.
    Scene* build(const std::string& key, const std::string& kind, const std::vector<std::string>& expected,
                 const std::function<Scene*()>& build);
    // What the last build of `key` loaded (full paths), empty for a screen not built yet.
    const std::vector<std::string>& lastLoaded(const std::string& key) const;
    void forgetAll() { seen_.clear(); }

  private:
    ScreenPictures() = default;
    std::map<std::string, std::vector<std::string>> seen_;
};

} // namespace eng
