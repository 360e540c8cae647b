// A text button that keeps hopping on the spot: a TrueType label and an invisible hit area a
// little larger than the text, both carried by a 1-pixel node that runs an endless loop of four
// small hops. Used for the tap-to-continue texts of the tutorial and the results.
#pragma once
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/Button.h"

namespace noctelle {

class JumpButton : public eng::Node {
  public:
    // Label in "BradBunR.ttf" size 30; stopped until start(), show() or setString().
    static JumpButton* jumpButtonWithName(const std::string& text, eng::Ref* target,
                                          ButtonItem::Callback callback, const eng::Vec2& position);

    virtual int getMoveDirection() const { return MoveDirection; }
    virtual void setMoveDirection(int d) { MoveDirection = d; }
    virtual Button* getButton() const { return Button_; }
    virtual void setButton(Button* b) { Button_ = b; }
    virtual eng::Sprite* getActionPixel() const { return ActionPixel; }
    virtual void setActionPixel(eng::Sprite* s) { ActionPixel = s; }
    virtual eng::Label* getBtLabel() const { return BtLabel; }
    virtual void setBtLabel(eng::Label* l) { BtLabel = l; }

    // Restarts the hop loop from the rest position (order by MoveDirection 1..4; others as 1).
    void start();
    // Stops hopping and puts the label back at rest.
    void stop();
    // Shows the label, enables the hit area and hops; hide() does the opposite.
    void show();
    void hide();
    // New text (the hit area follows), then show().
    void setString(const std::string& text);
    void setFontSize(float size);
    // Extra hit-area margin around the text; phone-class screens add 50.
    void setTouchBorder(int border);
    // Duration of one hop; a running loop restarts at once with it.
    void setDelay(float seconds);
    void setIsEnabled(bool on);
    ButtonItem* getButtonItem() const;

    bool isRunning() const { return running_; }
    int getTouchBorder() const { return border_; }
    float getDelay() const { return delay_; }

    std::string className() const override { return "JumpButton"; }

  protected:
    JumpButton() = default;
    bool init(const std::string& text, eng::Ref* target, ButtonItem::Callback callback,
              const eng::Vec2& position);
    // Hit area = label bounding box + border on each axis.
    void rescaleTouchArea();
    eng::Vec2 restPosition() const;

    int MoveDirection = 1;
    Button* Button_ = nullptr;          // child of the action pixel
    eng::Sprite* ActionPixel = nullptr; // the only direct child
    eng::Label* BtLabel = nullptr;      // child of the action pixel
    int border_ = 0;
    float delay_ = 0.3f;
    bool running_ = false;
};

} // namespace noctelle
