// A MenuItemLabel with a Label in the default menu font (settable once for the whole game).
#pragma once
#include <string>

#include "engine/MenuItemLabel.h"

namespace eng {

class MenuItemFont : public MenuItemLabel {
  public:
    static MenuItemFont* create(const std::string& text, Callback callback);
    static void setDefaultFontName(const std::string& fontFile);
    static const std::string& defaultFontName();
    static void setDefaultFontSize(float size);
    static float defaultFontSize();
    std::string className() const override { return "MenuItemFont"; }

  protected:
    MenuItemFont() = default;
};

} // namespace eng
