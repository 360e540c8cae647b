// What the game lends the headless script driver: named providers of extra `state` JSON
// ("singleton", "level", a screen's own object) and the commands that need the game (`text`,
// `open-level`, `goto`). The game registers them at launch or while a screen is on stage;
// the driver only reads them, so it never has to know the game.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class DriverHooks {
  public:
    // Returns one JSON value (usually an object); "" leaves the field out of `state` this time.
    using StateProvider = std::function<std::string()>;
    // Each returns "" on success or a one-line reason it could not be done.
    using TextHook = std::function<std::string(const std::string& key)>; // returns the JSON line
    using OpenLevelHook = std::function<std::string(const std::string& file, bool tutorial)>;
    using GotoHook = std::function<std::string(int sceneId)>;

    static DriverHooks& instance();

    // A second registration under the same name replaces the first and keeps its place.
    void registerStateProvider(const std::string& name, StateProvider provider);
    void unregisterStateProvider(const std::string& name);
    bool hasStateProvider(const std::string& name) const;
    // (name, JSON) of every provider that gave a non-empty answer, in registration order.
    std::vector<std::pair<std::string, std::string>> collectState() const;

    // `text KEY`: the hook returns the whole JSON answer line.
    void setTextHook(TextHook hook) { text_ = std::move(hook); }
    const TextHook& textHook() const { return text_; }
    void setOpenLevelHook(OpenLevelHook hook) { openLevel_ = std::move(hook); }
    const OpenLevelHook& openLevelHook() const { return openLevel_; }
    void setGotoHook(GotoHook hook) { goto_ = std::move(hook); }
    const GotoHook& gotoHook() const { return goto_; }

    // Drops every provider and hook (tests, end of the program).
    void clear();

  private:
    DriverHooks() = default;
    std::vector<std::pair<std::string, StateProvider>> providers_;
    TextHook text_;
    OpenLevelHook openLevel_;
    GotoHook goto_;
};

} // namespace eng
