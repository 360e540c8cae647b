// The one game-state object: which scene runs next, the selected world and level, the results of
// the last level, accessory records kept across a restart, the localized texts, and every read
// and write of the player's progress in the settings store. Reached by every screen through
// Singleton::getInstance().
#pragma once
#include <map>
#include <string>
#include <vector>

#include "content/Property.h"
#include "core/GameTypes.h"
#include "engine/Node.h"

namespace noctelle {

class ButtonItem;
class WorldObject;

class Singleton : public eng::Node {
  public:
    // The one object, created and set up on first call (texts loaded, sound setting applied).
    static Singleton* getInstance();
    // Drops the object; the next getInstance() builds a fresh one (tests, end of the process).
    static void destroyInstance();

    // --- properties, in the game's order ------------------------------------------------------
    virtual std::map<std::string, std::string> getLocalizedstring() const { return Localizedstring; }
    virtual void setLocalizedstring(std::map<std::string, std::string> table) {
        Localizedstring = std::move(table);
    }
    NOCTELLE_PROPERTY(int, Langue)
    NOCTELLE_PROPERTY(int, DeviceID)
    NOCTELLE_PROPERTY(int, DeviceType)
    NOCTELLE_PROPERTY(int, TouchStarted)
    NOCTELLE_PROPERTY(ButtonItem*, PressedButton)
    NOCTELLE_PROPERTY(int, NextSceneId)
    NOCTELLE_PROPERTY(int, PreviousSceneId)
    NOCTELLE_PROPERTY(bool, InitDatasDone)
    NOCTELLE_PROPERTY(bool, DebugMode)
    NOCTELLE_PROPERTY(int, SelectedWorldID)
    NOCTELLE_PROPERTY(int, GameMode)
    NOCTELLE_PROPERTY(int, CurrentTutoId)
    NOCTELLE_PROPERTY(int, LevelPage)
    NOCTELLE_PROPERTY(std::string, GroupName)
    NOCTELLE_PROPERTY(std::string, WorldXML)
    NOCTELLE_PROPERTY(std::string, LevelXML)
    NOCTELLE_PROPERTY(int, LevelsXMLIndex)
    NOCTELLE_PROPERTY(bool, LevelWon)
    NOCTELLE_PROPERTY(int, IGBonusCount)
    NOCTELLE_PROPERTY(int, IGBonusCaughtCount)
    NOCTELLE_PROPERTY(int, IGRemainingProjectilesCount)
    NOCTELLE_PROPERTY(int, IGUsedProjectilesCount)
    NOCTELLE_PROPERTY(int, IGStarsCount)
    NOCTELLE_PROPERTY(int, IGPointsCount)
    NOCTELLE_PROPERTY(bool, NewLevelUnlocked)
    NOCTELLE_PROPERTY(bool, IGInitAccessoriesDatas)
    NOCTELLE_PROPERTY(bool, AllowAdvert)

  public:
    // --- set-up ---------------------------------------------------------------------------------
    // Marks the settings as initialised ("initSettingsDone").
    void initUsersData();
    // First-run progress: every world open, the first level of each unlocked, three skips.
    void initGameDatas();
    // Opens each world of the catalogue that a content update added since the first run (no
    // world status stored yet): its status and its first level unlocked; other worlds untouched.
    void initNewWorlds();
    // Erases all progress (callers set DebugMode false first, then boot again).
    void resetGameDatas();
    void updateScenes(int previous, int next);

    // --- per-level records (level = level file name, e.g. "M00_01.xml") ------------------------
    void saveLevelStatus(const std::string& level, int status);
    int getSavedLevelStatus(const std::string& level);
    // Status 4 for a level that is still locked (0), also against another copy of the game
    // saving at the same time; true when this call opened it. Nothing in debug play.
    bool unlockLevel(const std::string& level);
    // Higher is better: a stored non-zero value at least as good is kept unless forced.
    void saveStarsCount(const std::string& level, int n, bool force);
    void savePointsCount(const std::string& level, int n, bool force);
    void saveBonusesCaughtCount(const std::string& level, int n, bool force);
    // Takes back best points this copy saved (`replaced`) for `n`; a better score that another
    // copy of the game saved since stays.
    void replacePointsCount(const std::string& level, int n, int replaced);
    // Lower is better; a stored 0 means no result yet.
    void saveUsedProjectilesCount(const std::string& level, int n, bool force);
    void saveRemainingProjectilesCount(const std::string& level, int n, bool force);
    int getSavedStarsCount(const std::string& level);
    int getSavedPointsCount(const std::string& level);
    int getSavedBonusesCaughtCount(const std::string& level);
    int getSavedUsedProjectilesCount(const std::string& level);
    int getSavedRemainingProjectilesCount(const std::string& level);

    // --- per-world records (world = world file name) ------------------------------------------
    void saveWorldStatus(const std::string& world, int status);
    int getSavedWorldStatus(const std::string& world);
    void saveWorldLastCupStatus(const std::string& world, int medal);
    int getSavedWorldLastCupStatus(const std::string& world);
    // Sums of the stored per-level values over the world's levels, clamped to the int range.
    int getStarsCountForWorld(const std::string& world);
    int getPointsCountForWorld(const std::string& world);
    int getBonusesCountForWorld(const std::string& world);
    // 0 none, 1..3: every level with at least 1, 2 or 3 stars; 0 at the first level without any.
    int getMedalForWorld(const std::string& world);

    // --- sound setting ------------------------------------------------------------------------
    // Mutes (volumes 0) or restores (volumes 1) music and effects, and stores and flushes
    // "soundIsDisabled" when it changes. Used by every sound toggle, and to apply the setting.
    static void setSoundDisabled(bool disabled);

    // --- skips ----------------------------------------------------------------------------------
    int getSkipsCount();
    void updateSkipsCount(int delta);

    // --- level list of debug play ---------------------------------------------------------------
    void emptyXMLArray();
    void addNewLevel(const std::string& name);
    // True when i is a position before the last one of the list.
    bool checkHasNext(int i) const;
    // The name at position i, "" when there is none.
    std::string getNextLevelXML(int i) const;
    int getLevelsCount() const { return static_cast<int>(levels_.size()); }

    // --- editor level source -------------------------------------------------------------------
    // Fetches a newer version of the level file from the level-editor server into the download
    // folder; true only when one was installed there.
    bool downloadLevel(const std::string& levelFile);

    // --- accessory records kept across a restart ------------------------------------------------
    void saveAccessoryDatas(int type, int index, float power, float angle);
    int getAccessoriesDatasCount() const { return static_cast<int>(accessoryTypes_.size()); }
    // -1 (type, index) or 0 (power, angle) when there is no record i.
    int getSavedAccessoryTypeAtIndex(int i) const;
    int getSavedAccessoryIndexAtIndex(int i) const;
    float getSavedAccessoryPowerAtIndex(int i) const;
    float getSavedAccessoryAngleAtIndex(int i) const;
    void cleanAccessoriesDatas();

    // --- messages -------------------------------------------------------------------------------
    void showError(const std::string& text);
    void showAlertMessage(const std::string& title, const std::string& text);

    // --- entrance animations of the screens' widgets ------------------------------------------
    // Hides the node at once and brings it on stage after `delay` seconds in one of the modes
    // 0..13 (slides from an edge or from `from`, zooms, overshooting slides, fade); its position
    // at call time is where it ends. `from` defaults to that position, `duration` to 0.5 s.
    static void animateIn(eng::Node* node, int mode, float delay, float duration, const eng::Vec2& from);
    static void animateIn(eng::Node* node, int mode, float delay, float duration);
    static void animateIn(eng::Node* node, int mode, float delay, const eng::Vec2& from);
    static void animateIn(eng::Node* node, int mode, float delay);
    // An endless slow pulse (scale 0.95 <-> 1.05, 1 s each way) for call-to-action buttons.
    static void animateBT(eng::Node* button);

    // --- localized texts ------------------------------------------------------------------------
    // Builds the table from "locale/<code>/localizable.strings" (empty when it cannot be read).
    void initLocalizedString(int language);
    // The text of the key, or the key itself when the table has none.
    std::string gLocalizedString(const std::string& key) const;
    // "fr" for French, "en" for every other language.
    std::string getLocaCode() const;
    // The format with its "%s" replaced by the locale code ("GFX/SP2/SP3_title_%s.png").
    std::string getLocaAsset(const std::string& format) const;
    // Replaces every occurrence of from by to, searching from the end; inserted text is never
    // searched again.
    static void Replace(std::string& text, const std::string& from, const std::string& to);

    std::string className() const override { return "Singleton"; }

  protected:
    Singleton();
    ~Singleton() override;

    std::map<std::string, std::string> Localizedstring;

  private:
    // The world of that file name in the catalogue (the first world when absent), or nullptr.
    WorldObject* worldFor(const std::string& world) const;
    void saveBest(const std::string& key, int n, bool force, bool lowerIsBetter);

    std::vector<std::string> levels_;
    std::vector<int> accessoryTypes_;
    std::vector<int> accessoryIndexes_;
    std::vector<float> accessoryPowers_;
    std::vector<float> accessoryAngles_;
};

} // namespace noctelle
