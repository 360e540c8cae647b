/*
 * Wraps a ButtonItem in a menu of its own, so that a button can be placed like a plain node. Both
 * factories make the item first and hand it to initWithItem, which links node, menu and item.
 * Later calls for enabling and opacity are passed down through the two stored pointers, each
 * checked for null first.
 */
#include "ui/Button.h"

namespace noctelle {

Button* Button::buttonWithImage(const std::string& base, eng::Ref* target, ButtonItem::Callback callback,
                                bool lockable, const eng::Vec2& position) {
    ButtonItem* item = ButtonItem::buttonItemWithImage(base, target, std::move(callback), lockable);
    // Checked before the Button is allocated, so a missing picture leaves nothing to release.
    if (!item) return nullptr;
    auto* b = new Button;
    b->initWithItem(item, position);
    return eng::autoreleased(b);
}

Button* Button::buttonWithSpriteFrame(const std::string& base, eng::Ref* target,
                                      ButtonItem::Callback callback, bool lockable,
                                      const eng::Vec2& position) {
    ButtonItem* item = ButtonItem::buttonItemWithSpriteFrame(base, target, std::move(callback), lockable);
    if (!item) return nullptr;
    auto* b = new Button;
    b->initWithItem(item, position);
    return eng::autoreleased(b);
}

bool Button::initWithItem(ButtonItem* item, const eng::Vec2& position) {
    eng::Menu* menu = eng::Menu::create({item});
    // The menu's origin is the button's: the item, at the menu's (0, 0), is centred on the
    // button's position.
    menu->setPosition(eng::Vec2(0, 0));
    addChild(menu);
    // Plain pointers: the parent-child chain, not these fields, ties the item and menu to the
    // button.
    ButtonItem_ = item;
    Menu_ = menu;
    setPosition(position);
    return true;
}

void Button::setIsEnabled(bool on) {
    if (ButtonItem_) ButtonItem_->setEnabled(on);
}

void Button::setIsVisible(bool on) {
    setVisible(on);
    setIsEnabled(on);
}

void Button::setOpacity(uint8_t opacity) {
    eng::Node::setOpacity(opacity);
    if (Menu_) Menu_->setOpacity(opacity);
}

} // namespace noctelle
