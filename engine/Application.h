// The game's side of the application lifecycle, called by the host: once at launch, then each
// time the app goes to the background and comes back. The game derives from it and registers
// itself with setCurrent() (or by constructing it: the newest instance becomes current).
#pragma once
#include <string>

namespace eng {

class Application {
  public:
    Application();
    virtual ~Application();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static Application* current();
    static void setCurrent(Application* app);

    // Two-letter language code of the device ("en", "fr"...): the override when set, else the
    // language of $LANG / $LC_ALL, else "en".
    static std::string currentLanguage();
    static void setLanguageOverride(const std::string& code);
};

} // namespace eng
