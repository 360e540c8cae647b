/*
 * A text button that hops in an endless loop to draw attention. The label and an invisible Button
 * are both children of one carrier sprite, ActionPixel, and only the carrier is animated, so the
 * touch area follows the text. Changes to text, font size or border go through rescaleTouchArea to
 * keep that area in step with the label. start and stop own the animation and running_, while show
 * and hide add visibility and touch on top.
 */
#include "ui/JumpButton.h"

#include "content/GameConstants.h"
#include "core/Singleton.h"
#include "engine/JumpBy.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"

namespace noctelle {

namespace {

const char* const kBlankPixel = "GFX/Common/ct_pixel_blank.png";
constexpr int kPhoneBorder = 50;

bool onPhoneScreen() {
    return Singleton::getInstance()->getDeviceType() == 1;
}

} // namespace

JumpButton* JumpButton::jumpButtonWithName(const std::string& text, eng::Ref* target,
                                           ButtonItem::Callback callback, const eng::Vec2& position) {
    auto* b = new JumpButton;
    if (!b->init(text, target, std::move(callback), position)) {
        b->release();
        return nullptr;
    }
    return eng::autoreleased(b);
}

bool JumpButton::init(const std::string& text, eng::Ref* target, ButtonItem::Callback callback,
                      const eng::Vec2& position) {
    ActionPixel = eng::Sprite::create(kBlankPixel);
    // Without the blank picture the carrier is an empty sprite: nothing shows, the hops still run.
    if (!ActionPixel) ActionPixel = eng::Sprite::create();
    addChild(ActionPixel);

    BtLabel = eng::Label::create(text, kFont, 30);
    ActionPixel->addChild(BtLabel);

    // Phones get 50 extra units in width and height, which makes the text easier to hit.
    border_ = onPhoneScreen() ? kPhoneBorder : 0;

    Button_ = Button::buttonWithImage(kBlankPixel, target, std::move(callback), false, eng::Vec2(0, 0));
    if (!Button_) return false;
    ActionPixel->addChild(Button_);
    rescaleTouchArea();

    running_ = false;
    MoveDirection = 1;
    delay_ = 0.3f;
    setPosition(position);
    return true;
}

void JumpButton::rescaleTouchArea() {
    if (!Button_ || !BtLabel) return;
    eng::Rect box = BtLabel->boundingBox();
    // The button's picture is a single pixel, so its scale is its size: a label of 120 by 36 with
    // a border of 50 gives 170 by 86.
    Button_->setScaleX(box.size.width + border_);
    Button_->setScaleY(box.size.height + border_);
}

eng::Vec2 JumpButton::restPosition() const {
    return Button_ ? Button_->getPosition() : eng::Vec2(0, 0);
}

void JumpButton::start() {
    ActionPixel->stopAllActions();
    // The hops are relative moves, so restarting in the middle of one without this reset would
    // shift the whole loop for good.
    ActionPixel->setPosition(restPosition());
    auto hop = [this](float dx, float height) {
        return eng::JumpBy::create(delay_, eng::Vec2(dx, 0), height, 1);
    };
    // The four horizontal steps add up to zero in each order below: a, b, c, d visits -8, 0, 8, 0.
    // The loop therefore never drifts. At the initial delay of 0.3 one round takes 1.2 seconds.
    eng::FiniteTimeAction* a = hop(-8, -8);
    eng::FiniteTimeAction* b = hop(+8, +8);
    eng::FiniteTimeAction* c = hop(+8, -8);
    eng::FiniteTimeAction* d = hop(-8, +8);
    eng::Sequence* loop;
    switch (MoveDirection) {
    case 2:
        loop = eng::Sequence::create({b, a, d, c});
        break;
    case 3:
        loop = eng::Sequence::create({d, c, b, a});
        break;
    case 4:
        loop = eng::Sequence::create({c, d, a, b});
        break;
    default:
        loop = eng::Sequence::create({a, b, c, d});
        break;
    }
    ActionPixel->runAction(eng::RepeatForever::create(loop));
    running_ = true;
}

void JumpButton::stop() {
    ActionPixel->stopAllActions();
    ActionPixel->setPosition(restPosition());
    running_ = false;
}

void JumpButton::show() {
    // A loop already running is left alone, so repeated calls don't make the text jump back.
    if (!running_) start();
    setIsEnabled(true);
    BtLabel->setVisible(true);
}

void JumpButton::hide() {
    stop();
    setIsEnabled(false);
    BtLabel->setVisible(false);
}

void JumpButton::setString(const std::string& text) {
    BtLabel->setString(text);
    rescaleTouchArea();
    // Setting a text also brings back a hidden button, so call hide after it, not before.
    show();
}

void JumpButton::setFontSize(float size) {
    BtLabel->setFontSize(size);
    rescaleTouchArea();
}

void JumpButton::setTouchBorder(int border) {
    // Replaces the earlier border instead of adding to it: 20 becomes 70 on a phone and stays 20
    // elsewhere.
    border_ = onPhoneScreen() ? border + kPhoneBorder : border;
    rescaleTouchArea();
}

void JumpButton::setDelay(float seconds) {
    delay_ = seconds;
    // The duration is fixed when the hops are created, so a running loop must be rebuilt to pick
    // up the new one.
    if (running_) start();
}

void JumpButton::setIsEnabled(bool on) {
    if (Button_) Button_->setIsEnabled(on);
}

ButtonItem* JumpButton::getButtonItem() const {
    return Button_ ? Button_->getButtonItem() : nullptr;
}

} // namespace noctelle
