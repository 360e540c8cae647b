// A MenuItemSprite built from picture files (through the texture cache): normal, selected and
// disabled pictures; an empty or missing selected/disabled name means "none".
#pragma once
#include <string>

#include "engine/MenuItemSprite.h"

namespace eng {

class MenuItemImage : public MenuItemSprite {
  public:
    // Null when the normal picture cannot be loaded.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback) {
        return create(normal, selected, std::string(), std::move(callback));
    }
    bool initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                       Callback callback);
    std::string className() const override { return "MenuItemImage"; }

  protected:
    MenuItemImage() = default;
};

} // namespace eng
