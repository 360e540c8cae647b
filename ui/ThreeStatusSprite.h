// A non-touchable picture with three looks (default, locked, selected), used for the level icons
// of the level selector: the sprite's own picture is base + "_up.png", the other two are hidden
// children shown on demand.
#pragma once
#include <string>

#include "engine/Sprite.h"

namespace noctelle {

class ThreeStatusSprite : public eng::Sprite {
  public:
    // Never null; when base + "_up.png" cannot be loaded the sprite stays empty, without children.
    static ThreeStatusSprite* createWithImageBase(const std::string& base);

    virtual std::string getStringParam() const { return StringParam; }
    virtual void setStringParam(std::string v) { StringParam = std::move(v); }

    // Each shows one look and hides the others (the default look is the sprite's own picture).
    void showDefaultSprite();
    void showLockedSprite();
    void showSelectedSprite();
    // Own picture transparent, both children hidden.
    void hideSprites();
    // True while the locked / selected child is visible.
    bool isLocked() const;
    bool isSelected() const;

    eng::Sprite* getLockedSprite() const { return locked_; }
    eng::Sprite* getSelectedSprite() const { return selected_; }

    std::string className() const override { return "ThreeStatusSprite"; }

  protected:
    ThreeStatusSprite() = default;

    std::string StringParam;
    eng::Sprite* locked_ = nullptr; // children (the tree owns them)
    eng::Sprite* selected_ = nullptr;
};

} // namespace noctelle
