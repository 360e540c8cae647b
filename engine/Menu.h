// A layer of menu items that handles touches at priority -128, swallowing: a touch that starts on
// an enabled, visible item selects it; moving off unselects it and moving back selects it again;
// ending on it unselects and activates it. A touch stays with the menu that took it, and a menu
// leaving the stage mid-touch unselects its item. Full-screen, placed at the screen centre by
// default (set its position to place the items).
#pragma once
#include <initializer_list>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Ptr.h"

namespace eng {

class Menu : public Layer {
  public:
    static Menu* create();
    // Null entries are skipped.
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The item a touch is on now (nullptr when none).
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    bool isTrackingTouch() const { return tracking_; }

    // Lays the items out in a column / row, `padding` apart, centred on the menu's origin.
    void alignItemsVertically(float padding = 5.f);
    void alignItemsHorizontally(float padding = 5.f);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

    std::string className() const override { return "Menu"; }

  protected:
    Menu();
    void registerWithTouchDispatcher() override;
    MenuItem* itemForTouch(Touch* touch);

    bool enabled_ = true;
    bool tracking_ = false;
    Ptr<MenuItem> selectedItem_; // held until the touch ends, even if removed meanwhile
};

} // namespace eng
