/*
 * Runs the game's window on SDL and the loop that drives the Director. open() makes the window,
 * the SDL renderer and the drawer in that order, then hands the drawer to the Director, and the
 * destructor undoes this in reverse. run() first passes waiting events to handleEvent(), then
 * steps the Director once if its animation is running. Pointer events are turned into output
 * pixels, mapped to design coordinates by pointers_ and queued on the Director as touches.
 * refreshView() keeps that mapping and the reported frame size in line with the renderer's output.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/RenderQueue.h"
#include "engine/TouchDispatcher.h"
#include "engine/sdl/AppLifecycle.h"
#include "engine/sdl/SdlRenderer.h"

namespace eng {

namespace {
// Finger ids start at 1, so a mouse press and a finger can be down together without sharing a
// touch id.
constexpr int kMouseTouchId = 0;
}

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    // Detach only if the Director still holds this window's drawer; another renderer may have been
    // set since. The drawer then goes before the SDL renderer it was built on.
    if (Director::instance().renderer() == drawer_.get()) Director::instance().setRenderer(nullptr);
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

float SdlWindow::frameDt(double seconds) {
    // Written as a negated test so that NaN gives 0 too, along with zero and negative times. A 0.3
    // s stall gives 0.05.
    if (!(seconds > 0)) return 0.f;
    return float(std::min(seconds, double(kMaxFrameDt)));
}

bool SdlWindow::open(const Config& config) {
    // Fingers arrive as finger events only; mouse events made from them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With this hint Android delivers its back button as an SDLK_AC_BACK key press, which
    // handleEvent() queues as the back key.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window: no video (%s)\n", SDL_GetError());
        return false;
    }
    int w = std::max(1, config.width), h = std::max(1, config.height);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the title bar and the panels.
        float k = std::min({1.f, 0.95f * usable.w / w, 0.9f * usable.h / h});
        // One factor for both sides keeps the shape, and its cap of 1 means the window is never
        // enlarged. For 1136x640 on a usable 1024x700, the width gives about 0.856 and the height
        // about 0.984, so the window becomes 972x548.
        w = std::max(1, int(w * k));
        h = std::max(1, int(h * k));
    }
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "window: cannot open (%s)\n", SDL_GetError());
        return false;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    // This second try does not ask for vsync, so run() then paces the frames by sleeping.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::fprintf(stderr, "window: no renderer (%s)\n", SDL_GetError());
        return false;
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_);
    // Must be set before refreshView(), which reads it to choose the frame size.
    forcedFrame_ = config.frameSize;
    refreshView();
    Director::instance().setRenderer(drawer_.get());
    return true;
}

void SdlWindow::refreshView() {
    if (!renderer_) return;
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    Director& d = Director::instance();
    // The pointer mapping takes the real output size even when a forced frame size is reported to
    // the game, because touches arrive in real pixels.
    pointers_.setView(d.getWinSize(), Size(float(pw), float(ph)));
    if (forcedFrame_.width > 0 && forcedFrame_.height > 0)
        d.setFrameSize(forcedFrame_);
    else
        d.setFrameSize(Size(float(pw), float(ph)));
}

bool SdlWindow::isFullscreen() const {
    // The desktop fullscreen value includes SDL's plain fullscreen bit, so a nonzero result covers
    // both modes.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::toggleFullscreen() {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    refreshView();
}

Vec2 SdlWindow::windowToPixels(float x, float y) const {
    // Mouse positions are in window points; a high-density output has more pixels than that.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (ww <= 0 || wh <= 0) return Vec2(x, y);
    // With a window 1136 points wide and an output of 2272 pixels, x = 100 becomes 200.
    return Vec2(x * float(pw) / float(ww), y * float(ph) / float(wh));
}

int SdlWindow::fingerId(long long f, bool create) {
    auto it = fingers_.find(f);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Takes the lowest id not in use: with 1 and 2 down, lifting 1 lets the next finger have 1
    // again.
    int id = 1;
    for (;; ++id) {
        bool used = false;
        for (auto& kv : fingers_)
            used = used || kv.second == id;
        if (!used) break;
    }
    fingers_[f] = id;
    return id;
}

bool SdlWindow::handleEvent(const SDL_Event& e) {
    Director& d = Director::instance();
    // Filled in by pointers_, and used only when its call returns true.
    Vec2 design;
    switch (e.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            refreshView();
            redrawIfPaused();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            redrawIfPaused();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // The matching releases may never reach a window that lost focus. With both records
            // cleared, a later move or lift of an old finger finds no id and is dropped.
            pointers_.forgetAll();
            fingers_.clear();
            AppLifecycle::instance().enterBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            AppLifecycle::instance().enterForeground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            return false;
        default:
            break;
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The GPU lost every picture it held (a phone may lose its graphics context while the
        // game is away): they are all copied to it again at their next draw.
        if (drawer_) drawer_->forgetCopies();
        redrawIfPaused();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        pointers_.forgetAll();
        fingers_.clear();
        AppLifecycle::instance().enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        AppLifecycle::instance().enterForeground();
        break;
    case SDL_KEYDOWN:
        // A held key counts once; otherwise F11 would keep flipping the mode and back would queue
        // repeatedly.
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) d.queueBackKey();
        if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        if (pointers_.press(kMouseTouchId, windowToPixels(float(e.button.x), float(e.button.y)), design))
            d.queueTouch(TouchPhase::Began, kMouseTouchId, design);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (pointers_.move(kMouseTouchId, windowToPixels(float(e.motion.x), float(e.motion.y)), design))
            d.queueTouch(TouchPhase::Moved, kMouseTouchId, design);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        if (pointers_.release(kMouseTouchId, windowToPixels(float(e.button.x), float(e.button.y)), design))
            d.queueTouch(TouchPhase::Ended, kMouseTouchId, design);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int pw = 1, ph = 1;
        if (renderer_) SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        Vec2 px(e.tfinger.x * float(pw), e.tfinger.y * float(ph)); // fingers come in 0..1 of the window
        long long f = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            // The id is needed before the press can be tried. If the press is refused the entry is
            // removed, so the rest of that finger's events are ignored.
            int id = fingerId(f, true);
            if (pointers_.press(id, px, design))
                d.queueTouch(TouchPhase::Began, id, design);
            else
                fingers_.erase(f);
        } else {
            int id = fingerId(f, false);
            if (id < 0) break;
            if (e.type == SDL_FINGERMOTION) {
                if (pointers_.move(id, px, design)) d.queueTouch(TouchPhase::Moved, id, design);
            } else {
                if (pointers_.release(id, px, design)) d.queueTouch(TouchPhase::Ended, id, design);
                // Done even when the release is not accepted, so the id becomes free again.
                fingers_.erase(f);
            }
        }
        break;
    }
    default:
        break;
    }
    return true;
}

void SdlWindow::redrawIfPaused() {
    // A stopped game draws no frames; the window still has to show it after being uncovered.
    Director& d = Director::instance();
    // While the animation runs, the next step draws anyway; an ended Director or one without a
    // scene has nothing to show.
    if (!drawer_ || !d.isAnimationStopped() || d.isEnded() || !d.runningScene()) return;
    RenderQueue q;
    d.buildRenderQueue(q);
    drawer_->draw(q);
}

void SdlWindow::run() {
    Director& d = Director::instance();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool wasStopped = false;
    while (!d.isEnded()) {
        SDL_Event e;
        bool quit = false;
        // While the game sleeps in the background, wait for events instead of spinning.
        if (d.isAnimationStopped() && SDL_WaitEventTimeout(&e, 100)) quit = !handleEvent(e);
        while (!quit && SDL_PollEvent(&e))
            quit = !handleEvent(e);
        if (quit) {
            d.end();
            break;
        }
        if (d.isAnimationStopped()) {
            wasStopped = true;
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // Coming back from a pause starts a fresh frame rather than a long one.
        double seconds = wasStopped ? d.animationInterval() : double(now - last) / double(freq);
        wasStopped = false;
        last = now;
        d.step(frameDt(seconds));
        // Vsync normally makes the present wait; where it does not (no vsync, or a virtual
        // display that ignores it), sleep out the rest of the frame interval.
        double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
        double left = d.animationInterval() - spent;
        // Waking 1 ms early allows for a late wake-up. At a 16.7 ms interval with 4 ms spent, 12.7
        // ms are left and the delay is 11 ms. The 2 ms threshold also keeps a negative remainder
        // out of the unsigned conversion.
        if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));
    }
}

} // namespace eng
