// The desktop game window: a resizable SDL window with its renderer attached to the Director,
// mouse and fingers fed to the touch dispatch through the letterbox, Escape and the Android back
// key as the device back key, focus and minimise as the app's background, F11 for fullscreen,
// and the frame loop (vsync, dt capped so a stall never makes the physics jump).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/Size.h"
#include "engine/sdl/PointerMapper.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;

namespace eng {

class SdlRenderer;

class SdlWindow {
  public:
    static constexpr float kMaxFrameDt = 1.f / 20.f;

    struct Config {
        std::string title; // set by the host
        // Client area wanted; scaled down (keeping the shape) when the display is smaller.
        int width = 1136, height = 640;
        // What the device view reports to the game; (0, 0) = the window's pixel size.
        Size frameSize;
        bool vsync = true;
    };

    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window and its renderer (GPU when there is one, software otherwise) and attaches
    // it to the Director. False, with a message on stderr, when no window can be made.
    bool open(const Config& config);
    // Steps the Director once per displayed frame until it ends or the window is closed.
    void run();
    // One event; false when the program should stop (the window was closed).
    bool handleEvent(const SDL_Event& e);
    // The dt of a frame that took `seconds` of real time: never negative, at most kMaxFrameDt.
    static float frameDt(double seconds);

    // Call after the window changed size (events do it); updates the letterbox and frame size.
    void refreshView();
    const PointerMapper& pointers() const { return pointers_; }
    bool isFullscreen() const;
    void toggleFullscreen();
    SDL_Window* sdlWindow() const { return window_; }
    const SdlRenderer* drawer() const { return drawer_.get(); }

  private:
    Vec2 windowToPixels(float x, float y) const;
    int fingerId(long long sdlFinger, bool create);
    void redrawIfPaused();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    PointerMapper pointers_;
    Size forcedFrame_;
    std::map<long long, int> fingers_; // SDL finger -> touch id (1, 2, ...; the mouse is 0)
};

} // namespace eng
