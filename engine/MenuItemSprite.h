// A menu item made of up to three images (any nodes, usually sprites): normal, selected (shown
// while pressed) and disabled (shown while disabled). A missing selected or disabled image shows
// the normal one. Opacity and colour cascade to the images.
#pragma once
#include "engine/MenuItem.h"

namespace eng {

class MenuItemSprite : public MenuItem {
  public:
    // Null normal image gives null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

    std::string className() const override { return "MenuItemSprite"; }

  protected:
    MenuItemSprite() = default;
    void replaceImage(Node*& slot, Node* image, int tag);
    void updateImagesVisibility();
    Node* normal_ = nullptr; // children of the item (the tree owns them)
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

} // namespace eng
