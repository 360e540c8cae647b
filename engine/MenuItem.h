// Base of every touchable item of a Menu. The menu calls selected() when a touch starts on the
// item, unselected() when the touch leaves it, ends or is cancelled, and activate() (after
// unselected) when the touch ends over it. All three are virtual so that the game's buttons
// can add their own press rules; activate() runs the callback only for an enabled item.
#pragma once
#include <functional>

#include "engine/Node.h"

namespace eng {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    const Callback& getCallback() const { return callback_; }

    // The touch area in the parent's space (the content rectangle around the anchor).
    Rect rect() const;

    std::string className() const override { return "MenuItem"; }

  protected:
    MenuItem();
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace eng
