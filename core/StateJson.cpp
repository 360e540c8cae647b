/*
 * Turns the game state and single localized texts into JSON for the driver. Each function reads
 * the Singleton at the moment of the call, fills a JsonObject field by field and returns its text,
 * so nothing is kept between calls.
 */
#include "core/StateJson.h"

#include "core/JsonText.h"
#include "core/Singleton.h"

namespace noctelle {

// The properties follow the order of their declarations in Singleton.h. One added there shows up
// here only after it gets its own line, with num, str or flag to suit its type.
std::string singletonStateJson() {
    Singleton* s = Singleton::getInstance();
    JsonObject o;
    o.num("Langue", s->getLangue());
    o.str("LocaCode", s->getLocaCode());
    o.num("DeviceID", s->getDeviceID());
    o.num("DeviceType", s->getDeviceType());
    o.num("TouchStarted", s->getTouchStarted());
    o.num("NextSceneId", s->getNextSceneId());
    o.num("PreviousSceneId", s->getPreviousSceneId());
    o.flag("InitDatasDone", s->getInitDatasDone());
    o.flag("DebugMode", s->getDebugMode());
    o.num("SelectedWorldID", s->getSelectedWorldID());
    o.num("GameMode", s->getGameMode());
    o.num("CurrentTutoId", s->getCurrentTutoId());
    o.num("LevelPage", s->getLevelPage());
    o.str("GroupName", s->getGroupName());
    o.str("WorldXML", s->getWorldXML());
    o.str("LevelXML", s->getLevelXML());
    o.num("LevelsXMLIndex", s->getLevelsXMLIndex());
    o.flag("LevelWon", s->getLevelWon());
    o.num("IGBonusCount", s->getIGBonusCount());
    o.num("IGBonusCaughtCount", s->getIGBonusCaughtCount());
    o.num("IGRemainingProjectilesCount", s->getIGRemainingProjectilesCount());
    o.num("IGUsedProjectilesCount", s->getIGUsedProjectilesCount());
    o.num("IGStarsCount", s->getIGStarsCount());
    o.num("IGPointsCount", s->getIGPointsCount());
    o.flag("NewLevelUnlocked", s->getNewLevelUnlocked());
    o.flag("IGInitAccessoriesDatas", s->getIGInitAccessoriesDatas());
    o.flag("AllowAdvert", s->getAllowAdvert());
    // Only the number of records goes out, not their types, indexes, powers or angles.
    o.num("AccessoriesDatasCount", s->getAccessoriesDatasCount());
    return o.done();
}

std::string localizedTextJson(const std::string& key) {
    JsonObject o;
    o.str("key", key);
    o.str("text", Singleton::getInstance()->gLocalizedString(key));
    return o.done();
}

} // namespace noctelle
