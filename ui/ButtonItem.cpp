#include "ui/ButtonItem.h"

#include "core/Singleton.h"
#include "engine/FileUtils.h"
#include "engine/SoundEngine.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace noctelle {

const char* const ButtonItem::kClickSound = "SFX/Common/sfx_selection.m4a";

ButtonItem* ButtonItem::buttonItemWithImage(const std::string& base, eng::Ref* target, Callback callback,
                                            bool lockable) {
    eng::FileUtils& files = eng::FileUtils::instance();
    // A full file name such as "GFX/Common/bt_right_up.png" makes a single-picture button.
    std::string normal = base + "_up.png";
    if (!files.exists(normal)) normal = base;
    std::string pressed = base + "_dw.png";
    if (!files.exists(pressed)) pressed = normal;
    std::string locked = lockable ? base + "_lk.png" : std::string();

    auto* item = new ButtonItem;
    if (!item->initWithFiles(normal, pressed, locked, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->IsLockable = lockable;
    item->target_ = target;
    return eng::autoreleased(item);
}

ButtonItem* ButtonItem::buttonItemWithSpriteFrame(const std::string& base, eng::Ref* target,
                                                  Callback callback, bool lockable) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName(base + "_up.png");
    if (!normal) return nullptr;
    eng::Sprite* pressed = eng::Sprite::createWithSpriteFrameName(base + "_dw.png");
    if (!pressed) pressed = eng::Sprite::createWithSpriteFrame(frames.spriteFrameByName(base + "_up.png"));
    eng::Sprite* locked = lockable ? eng::Sprite::createWithSpriteFrameName(base + "_lk.png") : nullptr;

    auto* item = new ButtonItem;
    item->initWithNormalSprite(normal, pressed, locked, std::move(callback));
    item->IsLockable = lockable;
    item->target_ = target;
    return eng::autoreleased(item);
}

void ButtonItem::selected() {
    Singleton* state = Singleton::getInstance();
    // Another button is held: this press does nothing at all, not even the click.
    if (state->getTouchStarted()) return;
    state->setTouchStarted(1);
    state->setPressedButton(this);
    eng::SoundEngine::shared().playEffect(kClickSound, false);
    eng::MenuItemImage::selected();
    if (ActivateOnTouch) eng::MenuItemImage::activate();
}

void ButtonItem::unselected() {
    Singleton* state = Singleton::getInstance();
    if (state->getPressedButton() != this) return;
    eng::Ptr<ButtonItem> keep(this);
    // A disabled item keeps showing its locked look; clearing the pressed flag changes nothing
    // on screen but keeps it from coming back pressed when the item is enabled again.
    eng::MenuItemImage::unselected();
    if (isEnabled() && ActivateOnTouch && EnableEndSelector) runEndSelector();
    state->setTouchStarted(0);
}

void ButtonItem::activate() {
    if (Singleton::getInstance()->getPressedButton() != this) return;
    if (!ActivateOnTouch) {
        eng::MenuItemImage::activate();
    } else if (EnableEndSelector) {
        eng::Ptr<ButtonItem> keep(this);
        runEndSelector();
    }
}

void ButtonItem::runEndSelector() {
    if (!EndSelector) return;
    Callback cb = EndSelector; // the callback may replace itself
    cb(this);
}

} // namespace noctelle
