// The entrance animations and the pulse that every screen uses to bring its widgets on stage.
#include <vector>

#include "content/GameConstants.h"
#include "core/Singleton.h"
#include "engine/Actions.h"

namespace noctelle {

namespace {

// Used by the two overloads that take no duration; modes 8 to 12 have fixed step times and ignore
// it.
constexpr float kDefaultDuration = 0.5f;

using eng::FiniteTimeAction;

// The size a mode slides by: the node's own, or its first child's when it has none (a Button
// has no size; its first child is its screen-sized menu).
eng::Size slideSize(eng::Node* node) {
    eng::Size s = node->getContentSize();
    // A node with no size and no children yields 0 x 0; mode 2 then starts at x 0 and mode 3
    // exactly at the design width.
    if (s.width == 0 && s.height == 0 && node->getChildrenCount() > 0)
        s = node->getChildren().front()->getContentSize();
    return s;
}

// Wait, show, then the steps of the mode.
void runMain(eng::Node* node, float delay, std::vector<FiniteTimeAction*> steps) {
    // Put in front of the mode's own steps, so the node stays hidden through the delay. Mode 0
    // passes no steps and simply appears.
    steps.insert(steps.begin(), {eng::DelayTime::create(delay), eng::Show::create()});
    node->runAction(eng::Sequence::create(steps));
}

// The move home that runs beside the zooms of modes 6..10.
void runMoveHome(eng::Node* node, float delay, float duration, const eng::Vec2& home) {
    node->runAction(
        eng::Sequence::create({eng::DelayTime::create(delay), eng::MoveTo::create(duration, home)}));
}

} // namespace

void Singleton::animateIn(eng::Node* node, int mode, float delay, float duration, const eng::Vec2& from) {
    if (!node) return;
    // Read before a helper moves the node, because every slide and zoom ends here.
    const eng::Vec2 home = node->getPosition();
    const eng::Size size = slideSize(node);
    const float w = size.width, h = size.height;
    node->setVisible(false);

    // These helpers capture by reference, which holds because they are called before this function
    // returns; only the actions live on.
    auto slideFrom = [&](const eng::Vec2& start) {
        node->setPosition(start);
        runMain(node, delay, {eng::MoveTo::create(duration, home)});
    };
    // Two sequences run side by side with the same delay, one for scale and one for position. In
    // modes 8 to 10 the move ends after 0.3 s, with the first scale step, and the node wobbles on
    // in place.
    auto zoom = [&](float startScale, std::vector<FiniteTimeAction*> scales, float moveDuration) {
        node->setPosition(from);
        node->setScale(startScale);
        runMain(node, delay, std::move(scales));
        runMoveHome(node, delay, moveDuration, home);
    };
    // With w 160 and home.x 400, mode 11 starts at -160, runs to 420, falls back to 390 and
    // settles at 400, 0.7 s in all.
    auto overshoot = [&](float startX, float firstX, float secondX) {
        node->setPosition(eng::Vec2(startX, from.y));
        runMain(node, delay,
                {eng::MoveTo::create(0.4f, eng::Vec2(firstX, home.y)),
                 eng::MoveTo::create(0.2f, eng::Vec2(secondX, home.y)), eng::MoveTo::create(0.1f, home)});
    };
    auto scaleTo = [](float d, float s) { return eng::ScaleTo::create(d, s); };

    switch (mode) {
    case 0:
        runMain(node, delay, {});
        break;
    case 1:
        slideFrom(from);
        break;
    case 2:
        slideFrom(eng::Vec2(-2 * w, from.y));
        break;
    case 3:
        slideFrom(eng::Vec2(2 * w + kDesignWidth, from.y));
        break;
    case 4:
        slideFrom(eng::Vec2(from.x, 2 * h + kDesignHeight));
        break;
    case 5:
        slideFrom(eng::Vec2(from.x, -2 * h));
        break;
    case 6:
        zoom(0.f, {scaleTo(duration, 1.f)}, duration);
        break;
    case 7:
        zoom(6.f, {scaleTo(duration, 1.f)}, duration);
        break;
    case 8:
        zoom(0.f, {scaleTo(0.3f, 1.2f), scaleTo(0.1f, 0.9f), scaleTo(0.1f, 1.1f), scaleTo(0.1f, 1.f)}, 0.3f);
        break;
    case 9:
        zoom(6.f, {scaleTo(0.3f, 0.8f), scaleTo(0.1f, 1.1f), scaleTo(0.1f, 0.9f), scaleTo(0.1f, 1.f)}, 0.3f);
        break;
    case 10:
        // Shrinks almost to nothing before it grows back: 1.0 s in all, against 0.6 s for modes 8
        // and 9.
        zoom(6.f,
             {scaleTo(0.3f, 0.8f), scaleTo(0.2f, 0.1f), scaleTo(0.3f, 1.1f), scaleTo(0.1f, 0.9f),
              scaleTo(0.1f, 1.f)},
             0.3f);
        break;
    case 11:
        overshoot(-w, home.x + w * 0.125f, home.x - w * 0.0625f);
        break;
    case 12:
        overshoot(w + kDesignWidth, home.x - w * 0.125f, home.x + w * 0.0625f);
        break;
    case 13:
        // Show runs before FadeIn, so the node has to be transparent already when it becomes
        // visible.
        node->setOpacity(0);
        runMain(node, delay, {eng::FadeIn::create(duration)});
        break;
    default:
        break; // no such entrance: the node stays hidden
    }
}

void Singleton::animateIn(eng::Node* node, int mode, float delay, float duration) {
    // Checked here too, since the position is read before the full overload can test the pointer.
    if (!node) return;
    animateIn(node, mode, delay, duration, node->getPosition());
}

void Singleton::animateIn(eng::Node* node, int mode, float delay, const eng::Vec2& from) {
    animateIn(node, mode, delay, kDefaultDuration, from);
}

void Singleton::animateIn(eng::Node* node, int mode, float delay) {
    if (!node) return;
    animateIn(node, mode, delay, kDefaultDuration, node->getPosition());
}

void Singleton::animateBT(eng::Node* button) {
    if (!button) return;
    // Repeats without end, so the pulse lasts until the button's actions are stopped.
    button->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(1.0f, 0.95f), eng::ScaleTo::create(1.0f, 1.05f)})));
}

} // namespace noctelle
