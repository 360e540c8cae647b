// A plain text menu item in the engine's default menu font; used where a screen needs a touchable
// word without pictures (designers' screens).
#pragma once
#include <string>

#include "engine/MenuItemFont.h"

namespace noctelle {

class ButtonLabel : public eng::MenuItemFont {
  public:
    // `target` is carried for the callback, never owned.
    static ButtonLabel* buttonLabel(const std::string& text, eng::Ref* target,
                                    eng::MenuItem::Callback callback);

    eng::Ref* getTarget() const { return target_; }
    std::string className() const override { return "ButtonLabel"; }

  protected:
    ButtonLabel() = default;
    eng::Ref* target_ = nullptr;
};

} // namespace noctelle
