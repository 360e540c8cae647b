// Empty stand-ins for the parts of the level scene that are still being written, so that the
// game links and the finished parts can be played and tested. Whoever writes the real file of
// a section deletes that section's block here in the same change.
#include "game/GEContactListener.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

} // namespace noctelle
