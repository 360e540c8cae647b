// JSON views of the game state for the headless driver: the Singleton fields of `state`
// and the answer to `text KEY`. Keys are the game's own property names.
#pragma once
#include <string>

namespace noctelle {

// {"NextSceneId":1,"PreviousSceneId":1,...,"LevelXML":"M00_01.xml",...}: every Singleton
// property but the text table and the pressed button, plus the accessory records count and the
// locale code. Creates the Singleton if it does not exist yet.
std::string singletonStateJson();
// {"key":"<KEY>","text":"<localized text>"} (the key itself when it has no text).
std::string localizedTextJson(const std::string& key);

} // namespace noctelle
