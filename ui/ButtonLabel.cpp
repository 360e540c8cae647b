/*
 * Builds a text menu item with the default font name and size, storing the target pointer only for
 * getTarget to return.
 */
#include "ui/ButtonLabel.h"

#include "engine/Label.h"

namespace noctelle {

ButtonLabel* ButtonLabel::buttonLabel(const std::string& text, eng::Ref* target,
                                      eng::MenuItem::Callback callback) {
    auto* item = new ButtonLabel;
    item->initWithLabel(eng::Label::create(text, defaultFontName(), defaultFontSize()), std::move(callback));
    item->target_ = target;
    return eng::autoreleased(item);
}

} // namespace noctelle
