/*
 * Switches one sprite between three looks through opacity and visibility, with every picture
 * loaded at creation. Each show method calls hideSprites first and then turns on its own look, so
 * two looks are never on together.
 */
#include "ui/ThreeStatusSprite.h"

namespace noctelle {

ThreeStatusSprite* ThreeStatusSprite::createWithImageBase(const std::string& base) {
    auto* s = new ThreeStatusSprite;
    if (!s->initWithFile(base + "_up.png")) {
        s->init();
        return eng::autoreleased(s);
    }
    const eng::Size size = s->getContentSize();
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    // A missing locked or selected picture leaves that look out; the others still work.
    if ((s->locked_ = eng::Sprite::create(base + "_lk.png"))) {
        s->locked_->setPosition(centre);
        s->locked_->setVisible(false);
        s->addChild(s->locked_);
    }
    if ((s->selected_ = eng::Sprite::create(base + "_dw.png"))) {
        s->selected_->setPosition(centre);
        s->selected_->setVisible(false);
        s->addChild(s->selected_);
    }
    s->StringParam = "";
    return eng::autoreleased(s);
}

void ThreeStatusSprite::hideSprites() {
    // Opacity is used because the other looks are children of this sprite and must show while its
    // own picture does not.
    setOpacity(0);
    if (locked_) locked_->setVisible(false);
    if (selected_) selected_->setVisible(false);
}

void ThreeStatusSprite::showDefaultSprite() {
    hideSprites();
    setOpacity(255);
}

void ThreeStatusSprite::showLockedSprite() {
    hideSprites();
    // Without a locked picture nothing is shown after this call, and isLocked stays false.
    if (locked_) locked_->setVisible(true);
}

void ThreeStatusSprite::showSelectedSprite() {
    hideSprites();
    if (selected_) selected_->setVisible(true);
}

bool ThreeStatusSprite::isLocked() const {
    return locked_ && locked_->isVisible();
}
bool ThreeStatusSprite::isSelected() const {
    return selected_ && selected_->isVisible();
}

} // namespace noctelle
