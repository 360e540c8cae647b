// Every concrete action of the engine (they are small; one file keeps the timing rules together).
#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/FadeIn.h"
#include "engine/FadeOut.h"
#include "engine/FadeTo.h"
#include "engine/Hide.h"
#include "engine/JumpBy.h"
#include "engine/MoveBy.h"
#include "engine/MoveTo.h"
#include "engine/Node.h"
#include "engine/Place.h"
#include "engine/RemoveSelf.h"
#include "engine/Repeat.h"
#include "engine/RepeatForever.h"
#include "engine/RotateBy.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Show.h"
#include "engine/Spawn.h"
#include "engine/Sprite.h"
#include "engine/TintTo.h"

namespace eng {

namespace {
// Frame times are sums of floats: an action within this much of its end is at its end, so that
// 60 steps of 1/60 s finish a 1 s move on the 60th step.
constexpr double kEpsilon = 1e-5;

// Clamps before rounding to the nearest, so a t outside 0 to 1 cannot wrap the byte. From 0 to 255
// at t = 0.5 the value 127.5 becomes 128.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = float(a) + (float(b) - float(a)) * t;
    return uint8_t(std::lround(std::clamp(v, 0.f, 255.f)));
}
} // namespace

// ---- bases ----------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    target_ = target;
}
// The null target doubles as the stop signal: Sequence, Spawn, Repeat and RepeatForever look at
// their own target_ after stepping a child and give up the step when a callback has cleared it.
void Action::stop() {
    target_ = nullptr;
}

// Resets the clock as well as the target, so one action object can run many times; Repeat and
// RepeatForever restart their child through this.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

// Returns the part of dt the action did not need, which Sequence and the repeats hand to whatever
// runs next. An action that is already done needs nothing and returns all of dt.
double ActionInterval::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // The zero-duration test comes first, so the division below is reached only with a positive
    // duration.
    if (duration_ <= 0 || elapsed_ + kEpsilon >= duration_) {
        done_ = true;
        update(1.f);
        // With a duration of 1 and elapsed_ at 1.05 this returns 0.05. An end reached only through
        // kEpsilon leaves elapsed_ just short of the duration, and the max turns that small
        // negative into 0.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(float(elapsed_ / duration_));
    return 0;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

// An instant takes no time, so the whole dt is returned and the next action of a sequence starts
// in the same step. done_ is set before perform(), which may run callbacks that reach back into
// this action. The target check here is what lets the perform() methods use target_ unchecked.
double ActionInstant::step(double dt) {
    if (done_) return dt;
    done_ = true;
    if (target_) perform();
    return dt;
}

// ---- moves ----------------------------------------------------------------------------------

MoveTo* MoveTo::create(float d, const Vec2& p) {
    return autoreleased(new MoveTo(d, p));
}
void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getPosition();
    delta_ = end_ - start_;
}
void MoveTo::update(float t) {
    // The end is written as given instead of as start_ + delta_, which could miss it by a rounding
    // error.
    if (target_) target_->setPosition(t >= 1.f ? end_ : start_ + delta_ * t);
}

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    return autoreleased(new MoveBy(d, delta));
}
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getPosition();
}
// Computes the position from the one read at the start, not from the current one, so whatever else
// moves the node meanwhile is overwritten at the next update.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float h, int jumps) {
    // At least one jump: with 0 the arc term in update() would stay 0 and the node would only
    // slide.
    return autoreleased(new JumpBy(d, delta, h, jumps > 0 ? jumps : 1));
}
void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getPosition();
}
// frac is the progress within the current jump, and 4 * frac * (1 - frac) is a parabola that is 0
// at both ends and 1 in the middle. With 2 jumps and height 50, t = 0.25 gives frac 0.5, so y is
// 50 plus a quarter of delta_.y.
void JumpBy::update(float t) {
    if (!target_) return;
    float frac = std::fmod(t * float(jumps_), 1.f);
    if (t >= 1.f) frac = 0.f;
    float y = height_ * 4.f * frac * (1.f - frac) + delta_.y * t;
    float x = delta_.x * t;
    target_->setPosition(start_ + Vec2(x, y));
}

// ---- scale, rotation, colour ----------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float s) {
    return autoreleased(new ScaleTo(d, s, s));
}
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return autoreleased(new ScaleTo(d, sx, sy));
}
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
    } else {
        target_->setScaleX(startX_ + (endX_ - startX_) * t);
        target_->setScaleY(startY_ + (endY_ - startY_) * t);
    }
}

RotateBy* RotateBy::create(float d, float a) {
    return autoreleased(new RotateBy(d, a));
}
void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float d, uint8_t o) {
    return autoreleased(new FadeTo(d, o));
}
void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float d) {
    return autoreleased(new FadeIn(d));
}
// Runs from 0 whatever opacity the node has, so a half-transparent node drops to nearly 0 at the
// first small step. FadeTo is the one that starts from the current value.
void FadeIn::update(float t) {
    if (target_) target_->setOpacity(lerpByte(0, 255, t));
}

FadeOut* FadeOut::create(float d) {
    return autoreleased(new FadeOut(d));
}
void FadeOut::update(float t) {
    if (target_) target_->setOpacity(lerpByte(255, 0, t));
}

TintTo* TintTo::create(float d, const Color3B& c) {
    return autoreleased(new TintTo(d, c));
}
void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getColor();
}
void TintTo::update(float t) {
    if (target_)
        target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                                  lerpByte(start_.b, end_.b, t)));
}

DelayTime* DelayTime::create(float d) {
    return autoreleased(new DelayTime(d));
}

// ---- composition ----------------------------------------------------------------------------

namespace {
// Skips nulls just as the constructors do when they fill actions_, so the duration matches the
// children really kept.
float sumDurations(const std::vector<FiniteTimeAction*>& v) {
    float s = 0;
    for (auto* a : v)
        if (a) s += a->duration();
    return s;
}
float maxDuration(const std::vector<FiniteTimeAction*>& v) {
    float m = 0;
    for (auto* a : v)
        if (a) m = std::max(m, a->duration());
    return m;
}
} // namespace

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(sumDurations(actions)) {
    for (auto* a : actions)
        if (a) actions_.emplace_back(a);
    inner_ = actions_.empty() ? nullptr : actions_.front().get();
}
Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Sequence(std::vector<FiniteTimeAction*>(actions)));
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(actions));
}
// Only rewinds. Each child is started in step() when its turn comes, so a MoveTo reads the
// position that the children before it left behind.
void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = 0;
    currentStarted_ = false;
    inner_ = actions_.empty() ? nullptr : actions_.front().get();
}
// At most one child is running: the earlier ones were stopped as they ended and the later ones
// never started. The flag is cleared first so that a nested stop() does not stop the child twice.
void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) {
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    ActionInterval::stop();
}
// The end is decided by the children running out, not by comparing elapsed_ with the duration. An
// empty sequence is done at its first step and returns all of dt.
double Sequence::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    double rest = dt;
    // Keep the children alive even if a callback inside stops and drops this sequence.
    Ptr<Sequence> self(this);
    while (current_ < actions_.size()) {
        // actions_[current_], kept in inner_ (held by the list, which `self` keeps).
        auto* a = static_cast<FiniteTimeAction*>(inner_);
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        // Each child gets what the one before left over: with dt 0.1, a delay of 0.05 followed by
        // a move gives the move its first 0.05 in this same step.
        rest = a->step(rest);
        if (!target_) return 0; // stopped from inside (a callback stopped the node's actions)
        if (!a->isDone()) return 0;
        currentStarted_ = false;
        a->stop();
        ++current_;
        inner_ = current_ < actions_.size() ? actions_[current_].get() : nullptr;
    }
    done_ = true;
    return rest;
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(maxDuration(actions)) {
    for (auto* a : actions)
        if (a) actions_.emplace_back(a);
}
Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Spawn(std::vector<FiniteTimeAction*>(actions)));
}
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(actions));
}
// All children start together, so each reads its starting values before any of them has changed
// the node.
void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_)
        a->startWithTarget(t);
}
void Spawn::stop() {
    // finished_ is still empty if the spawn was never started, hence the size check. Children that
    // ended during step() were stopped there and are passed over.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    ActionInterval::stop();
}
// Every unfinished child gets the full dt, since they run side by side. The time returned is the
// smallest leftover among those ending in this step: with dt 0.1 and children of 0.03 and 0.08 the
// leftovers are 0.07 and 0.02, so 0.02 goes back.
double Spawn::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    Ptr<Spawn> self(this);
    double rest = dt;
    bool all = true;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        double r = actions_[i]->step(dt);
        if (!target_) return 0;
        if (actions_[i]->isDone()) {
            finished_[i] = true;
            actions_[i]->stop();
            rest = std::min(rest, r);
        } else {
            all = false;
        }
    }
    if (!all) return 0;
    done_ = true;
    return rest;
}

Repeat::Repeat(FiniteTimeAction* a, unsigned int times)
    : ActionInterval(a ? a->duration() * float(times) : 0), repeated_(a), times_(times) {
    inner_ = a;
}
Repeat* Repeat::create(FiniteTimeAction* a, unsigned int times) {
    return a ? autoreleased(new Repeat(a, times)) : nullptr;
}
// Unlike Sequence, starts the child at once. With 0 times the child is never started, and step()
// finishes immediately with all of dt unused.
void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    count_ = 0;
    if (times_ > 0) repeated_->startWithTarget(t);
}
void Repeat::stop() {
    // After the last round, or between two rounds, the child has already been stopped, and its
    // target is then null.
    if (count_ < times_ && repeated_->target()) repeated_->stop();
    ActionInterval::stop();
}
// Several rounds can fit in one step: with a child of 0.2 and dt 0.5 two rounds end, and the third
// begins with the remaining 0.1. A child that takes no time goes through all its rounds in a
// single step.
double Repeat::step(double dt) {
    if (done_) return dt;
    Ptr<Repeat> self(this);
    double rest = dt;
    while (count_ < times_) {
        rest = repeated_->step(rest);
        if (!target_) return 0;
        if (!repeated_->isDone()) return 0;
        repeated_->stop();
        if (++count_ >= times_) break;
        // The restart makes the child read its starting values again, so a repeated MoveBy
        // continues from where the last round ended.
        repeated_->startWithTarget(target_);
    }
    done_ = true;
    return rest;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* a) {
    return a ? autoreleased(new RepeatForever(a)) : nullptr;
}
void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    repeated_->startWithTarget(t);
}
void RepeatForever::stop() {
    if (repeated_->target()) repeated_->stop();
    Action::stop();
}
// Returns 0 on every path and does not set a done flag, so it passes no time on to anything after
// it.
double RepeatForever::step(double dt) {
    Ptr<RepeatForever> self(this);
    double rest = dt;
    // A round that takes no time runs once per step; the guard only bounds pathological cases.
    for (int guard = 0; guard < 1000; ++guard) {
        rest = repeated_->step(rest);
        if (!target_) return 0;
        if (!repeated_->isDone()) return 0;
        repeated_->stop();
        repeated_->startWithTarget(target_);
        // Tested after the restart, so the next step finds the child already running. A child of
        // no duration hands back all of dt, and without the second test it would go round until
        // the guard stopped it.
        if (rest <= 0 || repeated_->duration() <= 0) return 0;
    }
    return 0;
}

// ---- instants -------------------------------------------------------------------------------

Show* Show::create() {
    return autoreleased(new Show);
}
void Show::perform() {
    target_->setVisible(true);
}
Hide* Hide::create() {
    return autoreleased(new Hide);
}
void Hide::perform() {
    target_->setVisible(false);
}
Place* Place::create(const Vec2& p) {
    return autoreleased(new Place(p));
}
void Place::perform() {
    target_->setPosition(pos_);
}
RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}
// No member is read after the removal, here or in ActionInstant::step(), so the call has to stay
// last.
void RemoveSelf::perform() {
    target_->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* c = new CallFunc;
    c->fn0_ = std::move(fn);
    return autoreleased(c);
}
CallFunc* CallFunc::createWithNode(std::function<void(Node*)> fn) {
    auto* c = new CallFunc;
    c->fn1_ = std::move(fn);
    return autoreleased(c);
}
// data is kept as a bare pointer and passed on untouched; the caller must keep it valid for as
// long as the action can still run.
CallFunc* CallFunc::createWithNodeAndData(std::function<void(Node*, void*)> fn, void* data) {
    auto* c = new CallFunc;
    c->fn2_ = std::move(fn);
    c->data_ = data;
    return autoreleased(c);
}
CallFunc* CallFunc::createWithNodeAndObject(std::function<void(Node*, Ref*)> fn, Ref* object) {
    auto* c = new CallFunc;
    c->fn3_ = std::move(fn);
    c->object_ = object;
    return autoreleased(c);
}
// The callback may stop this action, which clears target_, and drop the last reference to it or to
// the node; the two local pointers keep both alive until it returns. The first callback set is the
// one called, and if the given function was empty nothing happens.
void CallFunc::perform() {
    Ptr<CallFunc> self(this);
    Ptr<Node> node(target_);
    if (fn0_)
        fn0_();
    else if (fn1_)
        fn1_(node.get());
    else if (fn2_)
        fn2_(node.get(), data_);
    else if (fn3_)
        fn3_(node.get(), object_.get());
}

// ---- animation ------------------------------------------------------------------------------

Animate::Animate(Animation* a) : ActionInterval(a ? a->duration() * float(a->loops()) : 0), animation_(a) {}
Animate* Animate::create(Animation* a) {
    return a ? autoreleased(new Animate(a)) : nullptr;
}

// Remembers the frame to put back before update() replaces it. On a target that is not a sprite
// the action just lets its time pass.
void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    nextFrame_ = 0;
    shownLoop_ = -1;
    original_ = nullptr;
    sprite_ = dynamic_cast<Sprite*>(t);
    if (sprite_) original_ = sprite_->displayFrame();
}

// The frame is put back before the base stop(), because the test compares sprite_ with target_,
// which that call clears. A second stop() finds original_ null and changes nothing.
void Animate::stop() {
    // sprite_ is the target seen as a sprite, found when the animation started on it.
    if (animation_->restoreOriginalFrame() && original_ && sprite_ && sprite_ == target_)
        sprite_->setDisplayFrame(original_.get());
    original_ = nullptr;
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    Sprite* sprite = target_ ? sprite_ : nullptr;
    const auto& frames = animation_->frames();
    int n = int(frames.size());
    if (!sprite || n == 0) return;
    int loops = int(animation_->loops());
    double pos = double(t) * loops;
    // At t = 1 pos equals loops, so the cap keeps the last pass and makes within 1, which lets all
    // its remaining frames through. With 2 loops, t = 0.75 gives pos 1.5, loop 1 and within 0.5.
    int loop = std::min(int(std::floor(pos)), loops - 1);
    double within = pos - loop;
    // A new pass begins again at frame 0; frames of the earlier pass that a long step jumped over
    // are not shown.
    if (loop != shownLoop_) {
        shownLoop_ = loop;
        nextFrame_ = 0;
    }
    // Frame i shows from i/n of the pass on.
    while (nextFrame_ < n && double(nextFrame_) / n <= within + kEpsilon) {
        sprite->setDisplayFrame(frames[size_t(nextFrame_)].get());
        ++nextFrame_;
    }
}

} // namespace eng
