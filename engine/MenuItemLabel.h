// A menu item showing a label (any node; usually a Label): it grows to 1.2x while pressed and
// turns grey while disabled.
#pragma once
#include "engine/Color.h"
#include "engine/MenuItem.h"

namespace eng {

class Label;

class MenuItemLabel : public MenuItem {
  public:
    // Null label gives null.
    static MenuItemLabel* create(Node* label, Callback callback);
    bool initWithLabel(Node* label, Callback callback);

    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    // Sets the text when the label is a Label.
    void setString(const std::string& text);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setDisabledColor(const Color3B& c) { disabledColor_ = c; }

    std::string className() const override { return "MenuItemLabel"; }

  protected:
    MenuItemLabel() = default;
    Node* label_ = nullptr; // child
    float originalScale_ = 1.f;
    Color3B colorBackup_;
    Color3B disabledColor_{126, 126, 126};
};

} // namespace eng
