// What a targeted single-touch handler implements (layers and menus). touchBegan returns true to
// take the touch: it then gets every move and the end (or cancel) of that touch.
#pragma once

namespace eng {

class Touch;

class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) { return false; }
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}
};

} // namespace eng
