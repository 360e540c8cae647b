// The image menu item behind every button of the game: normal, pressed and locked pictures, the
// click sound, an application-wide press lock (one button pressed at a time, whatever menu it is
// in) and a free payload that screens read back from the sender in their callbacks.
// Built by Button and JumpButton; screens rarely make one directly.
#pragma once
#include <cstdint>
#include <string>

#include "engine/MenuItemImage.h"

namespace noctelle {

class ButtonItem : public eng::MenuItemImage {
  public:
    using Callback = eng::MenuItem::Callback;

    // Pictures base + "_up.png" (or base itself when that file does not exist), base + "_dw.png"
    // (else the normal picture) and, when lockable, base + "_lk.png". nullptr when no normal
    // picture can be loaded. `target` is carried for the callbacks, never owned.
    static ButtonItem* buttonItemWithImage(const std::string& base, eng::Ref* target, Callback callback,
                                           bool lockable);
    // The same three names looked up in the sprite-frame cache; the "_up.png" frame must exist.
    static ButtonItem* buttonItemWithSpriteFrame(const std::string& base, eng::Ref* target, Callback callback,
                                                 bool lockable);

    // The menu's touch hooks, with the press lock: selection takes the lock (ignored while any
    // other button holds it), deselection and activation only act for the lock holder.
    void activate() override;
    void selected() override;
    void unselected() override;

    virtual bool getIsLockable() const { return IsLockable; }
    virtual bool getActivateOnTouch() const { return ActivateOnTouch; }
    virtual void setActivateOnTouch(bool on) { ActivateOnTouch = on; }
    virtual bool getBoolParam() const { return BoolParam; }
    virtual void setBoolParam(bool v) { BoolParam = v; }
    virtual int getIntParam() const { return IntParam; }
    virtual void setIntParam(int v) { IntParam = v; }
    virtual std::string getStrParam() const { return StrParam; }
    virtual void setStrParam(std::string v) { StrParam = std::move(v); }
    virtual int64_t getLongLongParam() const { return LongLongParam; }
    virtual void setLongLongParam(int64_t v) { LongLongParam = v; }
    virtual bool getEnableEndSelector() const { return EnableEndSelector; }
    virtual void setEnableEndSelector(bool on) { EnableEndSelector = on; }
    // Called with the item when the touch of an activate-on-touch item finishes.
    virtual Callback getEndSelector() const { return EndSelector; }
    virtual void setEndSelector(Callback cb) { EndSelector = std::move(cb); }

    eng::Ref* getTarget() const { return target_; }
    std::string className() const override { return "ButtonItem"; }

    // The click every accepted press plays.
    static const char* const kClickSound;

  protected:
    ButtonItem() = default;
    void runEndSelector();

    bool IsLockable = false;
    bool ActivateOnTouch = false;
    bool BoolParam = false;
    int IntParam = 0;
    std::string StrParam;
    int64_t LongLongParam = 0;
    bool EnableEndSelector = false;
    Callback EndSelector;
    eng::Ref* target_ = nullptr;
};

} // namespace noctelle
