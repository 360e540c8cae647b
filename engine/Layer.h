// A full-screen node that can take touches and the back key. Touches come through the Director's
// touch dispatcher while the layer is on stage: enable them with setTouchEnabled and override the
// touch hooks (return true from touchBegan to own the touch). Default priority 0, swallowing.
#pragma once
#include "engine/Node.h"
#include "engine/TouchDelegate.h"

namespace eng {

class Layer : public Node, public TouchDelegate {
  public:
    static Layer* create();

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Lower runs first; takes effect at once, also while registered.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // A swallowing layer that owns a touch keeps it from the handlers after it.
    void setSwallowsTouches(bool on);
    bool isSwallowsTouches() const { return swallows_; }

    // The device back key (Escape on the desktop): keyBackClicked on every enabled layer on stage,
    // in the order they were enabled.
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void keyBackClicked() {}

    void onEnter() override;
    void onExit() override;
    std::string className() const override { return "Layer"; }

  protected:
    Layer();
    // Adds this layer to the touch dispatcher; menus override the priority and swallowing.
    virtual void registerWithTouchDispatcher();
    void unregisterTouches();

  private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallows_ = true;
    int touchPriority_ = 0;
};

} // namespace eng
