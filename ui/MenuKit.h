// Small building blocks shared by the menu screens (main menu, world and level selectors,
// options, friends and about): pictures that never fail, labels in the game font, the payload
// of a button sender, and the localized text of a key.
#pragma once
#include <string>

#include "content/GameConstants.h" // kFont, kOffScreen
#include "engine/Color.h"
#include "engine/Vec2.h"

namespace eng {
class Label;
class Ref;
class Sprite;
} // namespace eng

namespace noctelle {

class ButtonItem;

namespace menukit {

extern const char* const kBlank; // the 1-pixel transparent picture

// The picture, or an empty sprite when it cannot be loaded (a screen still builds).
eng::Sprite* sprite(const std::string& file);
// A label in the game font, white unless told, centred on `position`.
eng::Label* label(const std::string& text, float size, const eng::Vec2& position,
                  const eng::Color3B& colour = eng::Color3B(255, 255, 255));
// Shrinks the label (never grows it) so that its text is at most `width` units wide: a long
// translation stays clear of the pictures and buttons beside it.
void fitWidth(eng::Label* label, float width);
// The localized text of the key (the key itself when the table has none).
std::string text(const std::string& key);
// The button item that sent a callback, or nullptr.
ButtonItem* senderItem(eng::Ref* sender);
// A printf-style "%s" format with its first "%s" replaced by `value` and "%%" read as "%";
// any other conversion is kept as written (the formats come from translators).
std::string formatString(const std::string& format, const std::string& value);

// A screen takes no touch in its first moments on stage: the second tap of a quick double tap
// on the screen before would otherwise go on through the new one (a second world card tap
// opening the level under the finger, a second back tap skipping a screen).
constexpr double kSettleTime = 0.3;
// The engine's clock, in seconds of frames run.
double stageClock();
// True while a screen that came on stage at `arrivedAt` (on the engine's clock) is settling.
bool settling(double arrivedAt);

} // namespace menukit
} // namespace noctelle
