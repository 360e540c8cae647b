/*
 * Makes the level scene's sprites and buttons so that a failed creation still yields a usable
 * node.
 */
#include "game/LevelNodes.h"

#include <utility>

#include "core/Singleton.h"
#include "ui/Button.h"

namespace noctelle {

eng::Sprite* levelSprite(const std::string& file) {
    eng::Sprite* s = eng::Sprite::create(file);
    return s ? s : eng::Sprite::create();
}

eng::Node* levelButton(eng::Node* parent, const std::string& base, eng::Ref* target,
                       ButtonItem::Callback callback, const eng::Vec2& position, int z, int sceneId,
                       bool pulse) {
    eng::Node* node = Button::buttonWithImage(base, target, std::move(callback), false, position);
    if (auto* button = dynamic_cast<Button*>(node)) {
        button->getButtonItem()->setIntParam(sceneId);
        if (pulse) Singleton::animateBT(button);
    } else {
        node = eng::Node::create();
        node->setPosition(position);
    }
    parent->addChild(node, z);
    return node;
}

} // namespace noctelle
