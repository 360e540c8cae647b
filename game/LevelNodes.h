// How the level scene builds its nodes: sprites that keep their place in the scene graph even
// when their picture is missing, and game buttons that carry the scene id they lead to. Used by
// the level scene's creation, its pause overlay, its tutorial and its one-shot effects. Internal
// to game/.
#pragma once
#include <string>

#include "engine/Sprite.h"
#include "engine/Vec2.h"
#include "ui/ButtonItem.h"

namespace noctelle {

// The one-pixel pictures: transparent (a node that only holds others), and white (tinted and
// scaled into a plain rectangle).
constexpr const char* kBlankPicture = "GFX/Common/ct_pixel_blank.png";
constexpr const char* kWhitePixel = "GFX/Common/white_pixel.png";

// A sprite of a picture; an empty sprite when the picture is missing.
eng::Sprite* levelSprite(const std::string& file);

// A game button from a picture base (base_up.png, base_dw.png, or one whole file name) at
// `position` in `parent`, with `sceneId` as its ButtonItem's IntParam, pulsing when asked; a
// plain node stands in when the pictures are missing. Returns the node added to `parent`.
eng::Node* levelButton(eng::Node* parent, const std::string& base, eng::Ref* target,
                       ButtonItem::Callback callback, const eng::Vec2& position, int z = 0, int sceneId = 0,
                       bool pulse = true);

} // namespace noctelle
