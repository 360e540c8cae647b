// The app's trips to the background and back, told once each to the game's Application:
// the window reports focus lost or minimised and restored, the headless driver its
// `background`/`foreground` commands. Going to the background also cancels the touches in
// progress, as a phone does when another app takes the screen.
#pragma once

namespace eng {

class AppLifecycle {
  public:
    static AppLifecycle& instance();

    // Repeated calls without the opposite one in between do nothing.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }
    // Back to the foreground state without telling anyone (tests, a new run).
    void reset() { background_ = false; }

  private:
    AppLifecycle() = default;
    bool background_ = false;
};

} // namespace eng
