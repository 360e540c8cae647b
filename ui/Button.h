// A positionable button: one ButtonItem in its own one-item menu, centred on the node's position.
// Every screen builds its buttons with Button::buttonWithImage; scaling a Button scales its hit
// area (invisible hit areas are Buttons on the 1-pixel transparent picture, scaled up).
#pragma once
#include <string>

#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Vec2.h"
#include "ui/ButtonItem.h"

namespace noctelle {

class Button : public eng::Node {
  public:
    // nullptr when the item cannot be made (no normal picture).
    static Button* buttonWithImage(const std::string& base, eng::Ref* target, ButtonItem::Callback callback,
                                   bool lockable, const eng::Vec2& position);
    static Button* buttonWithSpriteFrame(const std::string& base, eng::Ref* target,
                                         ButtonItem::Callback callback, bool lockable,
                                         const eng::Vec2& position);

    virtual ButtonItem* getButtonItem() const { return ButtonItem_; }
    virtual void setButtonItem(ButtonItem* item) { ButtonItem_ = item; }
    virtual eng::Menu* getMenu() const { return Menu_; }
    virtual void setMenu(eng::Menu* menu) { Menu_ = menu; }

    // A disabled lockable button shows its locked picture and ignores touches.
    void setIsEnabled(bool on);
    // Visibility and enabled state together, so that a hidden button can never be pressed.
    void setIsVisible(bool on);
    // Goes to the menu (and thereby the item); the node keeps the value too.
    void setOpacity(uint8_t opacity) override;

    std::string className() const override { return "Button"; }

  protected:
    Button() = default;
    bool initWithItem(ButtonItem* item, const eng::Vec2& position);

    ButtonItem* ButtonItem_ = nullptr; // child of the menu
    eng::Menu* Menu_ = nullptr;        // child of this node
};

} // namespace noctelle
