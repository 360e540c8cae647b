/*
 * Holds the game's one shared state object and keeps the player's progress in the settings store.
 * The first getInstance builds the object, loads the texts for the device language and applies the
 * stored sound setting. Each level result has its own key, made of the level name and a suffix,
 * and the per-level save methods do nothing in DebugMode. World sums and medals are worked out
 * from those level records at each call. The scene ids, the debug level list and the accessory
 * records live in memory only and go with the object.
 */
#include "core/Singleton.h"

#include "content/GameConstants.h"
#include "content/WorldObject.h"
#include "content/WorldTable.h"
#include "core/LocalizedStrings.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "platform/DeviceFunctionsInterface.h"

namespace noctelle {

namespace {

Singleton* g_instance = nullptr;

eng::SettingsStore& store() {
    return eng::SettingsStore::instance();
}

using Keep = eng::SettingsStore::Keep;
// One save rule's writes reach the file in one flush, after catching up with what another copy
// of the game stored; inside a level end's batch they wait for its end.
using SaveBatch = eng::SettingsStore::Batch;

// Save keys are built as whole strings: a level name of any length gets its own key.
std::string levelKey(const std::string& level, const char* suffix) {
    // "abc" with "_usedProj" gives "abc_usedProj". A save method, its getter and resetGameDatas
    // must use the same suffix, or they work on different records.
    return level + suffix;
}

} // namespace

Singleton* Singleton::getInstance() {
    if (!g_instance) {
        g_instance = new Singleton();
        // Settings first applied once the object exists, so that whatever they call may
        // already reach it.
        if (!store().getBool("initSettingsDone")) {
            g_instance->initUsersData();
        } else if (store().getBool("soundIsDisabled")) {
            setSoundDisabled(true);
        }
        store().flush();
    }
    return g_instance;
}

void Singleton::destroyInstance() {
    if (!g_instance) return;
    Singleton* s = g_instance;
    // Cleared before the release, so that a later getInstance builds a fresh object instead of
    // returning the released one.
    g_instance = nullptr;
    s->release();
}

// Runs while g_instance is still null, so nothing called from here may go through getInstance:
// that would start building another object. Loading the texts keeps to this, since
// readLocalizableStrings needs only the static Replace.
Singleton::Singleton()
    : Langue(kLanguageEnglish), DeviceID(0), DeviceType(0), TouchStarted(0), PressedButton(nullptr),
      NextSceneId(SceneIdMainMenu), PreviousSceneId(SceneIdMainMenu), InitDatasDone(false), DebugMode(false),
      SelectedWorldID(1), GameMode(GameModeNormal), CurrentTutoId(1), LevelPage(0), LevelsXMLIndex(-1),
      LevelWon(false), IGBonusCount(-1), IGBonusCaughtCount(0), IGRemainingProjectilesCount(0),
      IGUsedProjectilesCount(0), IGStarsCount(0), IGPointsCount(0), NewLevelUnlocked(false),
      IGInitAccessoriesDatas(false), AllowAdvert(true) {
    Langue = languageFromCode(eng::Application::currentLanguage());
    initLocalizedString(Langue);
    eng::SoundEngine::shared().preloadEffect("SFX/Common/sfx_selection.m4a");
}

Singleton::~Singleton() {
    emptyXMLArray();
    cleanAccessoriesDatas();
}

// --- set-up -----------------------------------------------------------------------------------

void Singleton::initUsersData() {
    // Only sets the marker that sends later launches to the other branch of getInstance, where the
    // stored sound setting is looked at. Level progress has a marker of its own, InitDatasDone.
    store().setBool("initSettingsDone", true);
    store().flush();
}

// Sets up progress for a new player: every world gets status 1 and its first level is unlocked. It
// overwrites what is stored for these keys without looking at it, unlike initNewWorlds, which
// leaves worlds already set up alone.
void Singleton::initGameDatas() {
    WorldTable* table = WorldTable::sharedWorldTable();
    for (int i = 0; i < table->getWorldsCount(); ++i) {
        WorldObject* w = table->getWorldAtIndex(i);
        store().setInt(w->getWorldXMLName() + "_worldStatus", 1);
        if (w->getLevelsCount() > 0) saveLevelStatus(w->getLevelAtIndex(0), LevelStatusUnlocked);
    }
    store().setInt("lastLevelUnlockedInWorld1", 1);
    store().setBool("InitDatasDone", true);
    store().setInt("skipsCount", 3);
    store().flush();
}

void Singleton::initNewWorlds() {
    SaveBatch batch;
    WorldTable* table = WorldTable::sharedWorldTable();
    for (int i = 0; i < table->getWorldsCount(); ++i) {
        WorldObject* w = table->getWorldAtIndex(i);
        // Status 0 means the world has not been set up yet. Worlds with another status are passed
        // over, so calling this again does not touch them.
        if (store().getInt(w->getWorldXMLName() + "_worldStatus") != 0) continue;
        store().setInt(w->getWorldXMLName() + "_worldStatus", 1);
        // unlockLevel rather than saveLevelStatus, because it changes a locked level only: a first
        // level already stored as won (2) stays won.
        if (w->getLevelsCount() > 0) unlockLevel(w->getLevelAtIndex(0));
    }
}

// Writes to the store directly, not through the save methods: those do nothing in DebugMode, and
// saveStarsCount with 0 would keep a stored 3. Only levels listed in the world table are reset.
void Singleton::resetGameDatas() {
    WorldTable* table = WorldTable::sharedWorldTable();
    for (int i = 0; i < table->getWorldsCount(); ++i) {
        WorldObject* w = table->getWorldAtIndex(i);
        store().setInt(w->getWorldXMLName() + "_worldStatus", 1);
        store().setInt("lastCupForWorld_" + w->getWorldXMLName(), 0);
        for (int l = 0; l < w->getLevelsCount(); ++l) {
            const std::string level = w->getLevelAtIndex(l);
            store().setInt(levelKey(level, "_levelStatus"), l == 0 ? LevelStatusUnlocked : LevelStatusLocked);
            store().setInt(levelKey(level, "_bonusesCaughtCount"), 0);
            store().setInt(levelKey(level, "_levelStarsCount"), 0);
            store().setInt(levelKey(level, "_remainingProj"), 0);
            store().setInt(levelKey(level, "_usedProj"), 0);
            store().setInt(levelKey(level, "_levelPointsCount"), 0);
        }
    }
    store().setInt("skipsCount", 3);
    store().setBool("FirstBootDone", false);
    // True, since the loop above has just done the set-up of worlds and first levels that
    // initGameDatas does.
    store().setBool("InitDatasDone", true);
    store().setBool("useFaceBook", false);
    store().setInt("lastLevelUnlockedInWorld1", 1);
    store().setInt("lastLevelUnlockedInWorld2", 0);
    store().setInt("lastLevelUnlockedInWorld3", 0);
    store().setBool("soundIsDisabled", false);
    store().flush();
}

// Sets the engine volumes first, at every call, then stores the choice if it differs. The fallback
// given to getBool is the opposite of the wanted value, so a setting that was never stored counts
// as a change and is written.
void Singleton::setSoundDisabled(bool disabled) {
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    sound.setBackgroundMusicVolume(disabled ? 0.f : 1.f);
    sound.setEffectsVolume(disabled ? 0.f : 1.f);
    // A launch and every screen with sound buttons give the engine the stored setting through
    // here too: only a change is written (and synced) to the file.
    if (store().getBool("soundIsDisabled", !disabled) == disabled) return;
    store().setBool("soundIsDisabled", disabled);
    store().flush();
}

// LoadingScene reads the next id on its first frame and again at its tick, so goToScene calls this
// before it creates the loading scene. An id changed between the two reads decides which screen
// opens.
void Singleton::updateScenes(int previous, int next) {
    PreviousSceneId = previous;
    NextSceneId = next;
}

// --- per-level records ------------------------------------------------------------------------

void Singleton::saveLevelStatus(const std::string& level, int status) {
    // Playing in debug mode leaves the saved progress untouched; the other per-level save methods
    // start with the same test.
    if (DebugMode) return;
    SaveBatch batch;
    const std::string key = levelKey(level, "_levelStatus");
    // Any different status is written, even a step back: a won level (2) saved as started (3)
    // becomes started. Use unlockLevel where progress must survive.
    if (store().getInt(key) == status) return;
    store().setInt(key, status);
}

// Returns true only when this call turned a locked level into an unlocked one. A level that is
// started, lost, won or already unlocked keeps its status and gives false.
bool Singleton::unlockLevel(const std::string& level) {
    if (DebugMode) return false;
    SaveBatch batch;
    const std::string key = levelKey(level, "_levelStatus");
    if (store().getInt(key) != LevelStatusLocked) return false;
    store().setInt(key, LevelStatusUnlocked, Keep::First);
    return true;
}

int Singleton::getSavedLevelStatus(const std::string& level) {
    return store().getInt(levelKey(level, "_levelStatus"));
}

// Writes n if it beats the stored result, or in any case with force. With higher as better, a
// stored 2 gives way to 3 but stays for 2 or 1; with lowerIsBetter, a stored 5 gives way to 4 but
// stays for 5 or 6.
void Singleton::saveBest(const std::string& key, int n, bool force, bool lowerIsBetter) {
    if (DebugMode) return;
    SaveBatch batch;
    int stored = store().getInt(key);
    // A stored 0 is "no result yet": the first result is always written.
    bool keep = stored != 0 && (lowerIsBetter ? stored <= n : stored >= n) && !force;
    if (keep) return;
    // Compared again in the flush with what is stored then: another copy of the game on the same
    // folder may have saved a better result in the meantime.
    store().setInt(key, n, force ? Keep::Latest : lowerIsBetter ? Keep::Lower : Keep::Higher);
}

void Singleton::saveStarsCount(const std::string& level, int n, bool force) {
    saveBest(levelKey(level, "_levelStarsCount"), n, force, false);
}
void Singleton::savePointsCount(const std::string& level, int n, bool force) {
    saveBest(levelKey(level, "_levelPointsCount"), n, force, false);
}
// Does not go through saveBest: the new count and the one it replaces are both handed to the
// store, under the same DebugMode test and batch.
void Singleton::replacePointsCount(const std::string& level, int n, int replaced) {
    if (DebugMode) return;
    SaveBatch batch;
    store().replaceInt(levelKey(level, "_levelPointsCount"), n, replaced);
}
void Singleton::saveBonusesCaughtCount(const std::string& level, int n, bool force) {
    saveBest(levelKey(level, "_bonusesCaughtCount"), n, force, false);
}
// The one record where the lower number wins, hence the last argument.
void Singleton::saveUsedProjectilesCount(const std::string& level, int n, bool force) {
    saveBest(levelKey(level, "_usedProj"), n, force, true);
}

void Singleton::saveRemainingProjectilesCount(const std::string& level, int n, bool force) {
    if (DebugMode) return;
    SaveBatch batch;
    const std::string key = levelKey(level, "_remainingProj");
    // Unlike saveBest, a stored 0 is compared like any other number: with 0 stored and n 0 nothing
    // is written, while n 1 is.
    if (store().getInt(key) >= n && !force) return;
    store().setInt(key, n, force ? Keep::Latest : Keep::Higher);
}

int Singleton::getSavedStarsCount(const std::string& level) {
    return store().getInt(levelKey(level, "_levelStarsCount"));
}
int Singleton::getSavedPointsCount(const std::string& level) {
    return store().getInt(levelKey(level, "_levelPointsCount"));
}
int Singleton::getSavedBonusesCaughtCount(const std::string& level) {
    return store().getInt(levelKey(level, "_bonusesCaughtCount"));
}
int Singleton::getSavedUsedProjectilesCount(const std::string& level) {
    return store().getInt(levelKey(level, "_usedProj"));
}
int Singleton::getSavedRemainingProjectilesCount(const std::string& level) {
    return store().getInt(levelKey(level, "_remainingProj"));
}

// --- per-world records ------------------------------------------------------------------------

void Singleton::saveWorldStatus(const std::string& world, int status) {
    // World records are written in DebugMode too, and flushed here instead of through a batch. An
    // unchanged status costs no write.
    const std::string key = world + "_worldStatus";
    if (store().getInt(key) == status) return;
    store().setInt(key, status);
    store().flush();
}

int Singleton::getSavedWorldStatus(const std::string& world) {
    return store().getInt(world + "_worldStatus");
}

void Singleton::saveWorldLastCupStatus(const std::string& world, int medal) {
    // The world name comes last in this key, while it comes first in the "_worldStatus" key. The
    // getter and resetGameDatas build it the same way.
    const std::string key = "lastCupForWorld_" + world;
    if (store().getInt(key) == medal) return;
    store().setInt(key, medal);
    store().flush();
}

int Singleton::getSavedWorldLastCupStatus(const std::string& world) {
    return store().getInt("lastCupForWorld_" + world);
}

// May give null for a name that is not in the table; the sums and the medal then come out as 0.
WorldObject* Singleton::worldFor(const std::string& world) const {
    return WorldTable::sharedWorldTable()->getWorldWithXMLName(world);
}

int Singleton::getStarsCountForWorld(const std::string& world) {
    // Summed in a wider type and clamped only at the end: two levels of 2000000000 points would
    // overflow an int, but here give 4000000000 and then INT_MAX. The points and bonus sums below
    // do the same.
    long long sum = 0;
    if (WorldObject* w = worldFor(world))
        for (const std::string& level : w->levels())
            sum += getSavedStarsCount(level);
    return saturatedInt(sum);
}

int Singleton::getPointsCountForWorld(const std::string& world) {
    long long sum = 0;
    if (WorldObject* w = worldFor(world))
        for (const std::string& level : w->levels())
            sum += getSavedPointsCount(level);
    return saturatedInt(sum);
}

int Singleton::getBonusesCountForWorld(const std::string& world) {
    long long sum = 0;
    if (WorldObject* w = worldFor(world))
        for (const std::string& level : w->levels())
            sum += getSavedBonusesCaughtCount(level);
    return saturatedInt(sum);
}

// The medal equals the lowest star count among the world's levels, and one level without stars
// means no medal. Stars of 3, 3 and 2 give c3 = 2 and c2 = 1: c3 alone is not 3, c2 + c3 is, so
// the result is 2.
int Singleton::getMedalForWorld(const std::string& world) {
    WorldObject* w = worldFor(world);
    if (!w) return 0;
    int c1 = 0, c2 = 0, c3 = 0;
    for (const std::string& level : w->levels()) {
        int stars = getSavedStarsCount(level);
        if (stars == 0) return 0;
        if (stars == 3) ++c3;
        if (stars == 2) ++c2;
        if (stars == 1) ++c1;
    }
    int count = w->getLevelsCount();
    if (c3 == count) return 3;
    if (c2 + c3 == count) return 2;
    if (c1 + c2 + c3 == count) return 1;
    // Reached when a stored star count lies outside 0 to 3: that level is in none of the counters,
    // so no total matches.
    return 0;
}

// --- skips ------------------------------------------------------------------------------------

int Singleton::getSkipsCount() {
    return store().getInt("skipsCount");
}

// The delta carries its sign: from the 3 skips of a new game, -1 leaves 2. The result is flushed
// at once.
void Singleton::updateSkipsCount(int delta) {
    store().setInt("skipsCount", store().getInt("skipsCount") + delta);
    store().flush();
}

// --- level list of debug play -----------------------------------------------------------------

void Singleton::emptyXMLArray() {
    levels_.clear();
}

// The order of adding sets the indexes that checkHasNext and getNextLevelXML work with.
void Singleton::addNewLevel(const std::string& name) {
    levels_.push_back(name);
}

bool Singleton::checkHasNext(int i) const {
    // An empty list has no next level (the unsigned count - 1 would wrap round and say yes).
    if (i == -1 || levels_.empty()) return false;
    // i is the index of the current level: with 3 levels, 1 has a next one (1 < 2) and 2 has none.
    return static_cast<unsigned int>(i) < static_cast<unsigned int>(levels_.size() - 1);
}

// Gives the name at i itself, not at i + 1, so a caller who wants the level after the current one
// adds 1 first. A negative i becomes a huge unsigned number and gives an empty string, like an
// index past the end.
std::string Singleton::getNextLevelXML(int i) const {
    if (static_cast<unsigned int>(i) >= levels_.size()) return std::string();
    return levels_[static_cast<unsigned int>(i)];
}

// --- accessory records ------------------------------------------------------------------------

void Singleton::saveAccessoryDatas(int type, int index, float power, float angle) {
    accessoryTypes_.push_back(type);
    accessoryIndexes_.push_back(index);
    accessoryPowers_.push_back(power);
    accessoryAngles_.push_back(angle);
}

// The cast turns a negative index into a huge one, so a single comparison catches both ends of the
// range.
int Singleton::getSavedAccessoryTypeAtIndex(int i) const {
    return static_cast<unsigned int>(i) < accessoryTypes_.size()
               ? accessoryTypes_[static_cast<unsigned int>(i)]
               : -1;
}
int Singleton::getSavedAccessoryIndexAtIndex(int i) const {
    return static_cast<unsigned int>(i) < accessoryIndexes_.size()
               ? accessoryIndexes_[static_cast<unsigned int>(i)]
               : -1;
}
// A missing record gives 0, which can also be a saved power, so the value alone does not tell the
// two apart.
float Singleton::getSavedAccessoryPowerAtIndex(int i) const {
    return static_cast<unsigned int>(i) < accessoryPowers_.size()
               ? accessoryPowers_[static_cast<unsigned int>(i)]
               : 0.f;
}
float Singleton::getSavedAccessoryAngleAtIndex(int i) const {
    return static_cast<unsigned int>(i) < accessoryAngles_.size()
               ? accessoryAngles_[static_cast<unsigned int>(i)]
               : 0.f;
}

// All four lists are emptied together; clearing just some would pair later values with the wrong
// record.
void Singleton::cleanAccessoriesDatas() {
    accessoryTypes_.clear();
    accessoryIndexes_.clear();
    accessoryPowers_.clear();
    accessoryAngles_.clear();
}

// --- messages ---------------------------------------------------------------------------------

void Singleton::showError(const std::string& text) {
    DeviceFunctionsInterface::sharedDeviceFunctions()->showErrorAlert(text);
}

void Singleton::showAlertMessage(const std::string& title, const std::string& text) {
    DeviceFunctionsInterface::sharedDeviceFunctions()->showAlertMessage(title, text);
}

// --- localized texts --------------------------------------------------------------------------

void Singleton::initLocalizedString(int language) {
    // Emptied first because readLocalizableStrings keeps the text of a key already in the table:
    // without this, texts of the former language would stay.
    Localizedstring.clear();
    // French has its own file and every other language, German for instance, reads the English
    // one. getLocaCode makes the same choice and must stay in step.
    const std::string file =
        std::string(language == kLanguageFrench ? "locale/fr/" : "locale/en/") + "localizable.strings";
    bool ok = false;
    std::vector<unsigned char> bytes = eng::FileUtils::instance().readAll(file, &ok);
    // After a failed read the table stays empty and gLocalizedString answers with the keys
    // themselves.
    if (!ok) return;
    readLocalizableStrings(bytes.data(), bytes.size(), Localizedstring);
}

// A key without a text is returned as it is, so a missing translation shows up as its key and not
// as an empty label.
std::string Singleton::gLocalizedString(const std::string& key) const {
    auto it = Localizedstring.find(key);
    return it == Localizedstring.end() ? key : it->second;
}

std::string Singleton::getLocaCode() const {
    return Langue == kLanguageFrench ? "fr" : "en";
}

// Replaces the first "%s" only, as plain text and not as a printf format: in French "a_%s.png"
// becomes "a_fr.png". Without "%s" the name comes back unchanged.
std::string Singleton::getLocaAsset(const std::string& format) const {
    std::string out = format;
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, getLocaCode());
    return out;
}

// Replaces from the end of the text to its start, so where matches overlap the rightmost one wins:
// "aaa" with "aa" to "b" gives "ab".
void Singleton::Replace(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text would match everywhere, and a text shorter than it would make the
    // unsigned subtraction below wrap round.
    if (from.empty() || text.size() < from.size()) return;
    size_t pos = text.size() - from.size();
    while (true) {
        size_t at = text.rfind(from, pos);
        if (at == std::string::npos) return;
        text.replace(at, from.size(), to);
        // The next match must end before this one started, so inserted text is never searched.
        if (at < from.size()) return;
        pos = at - from.size();
    }
}

} // namespace noctelle
